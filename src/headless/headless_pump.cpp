/*
 * Runs the game on a virtual clock. start() lists every timer of both screens in one schedule and
 * then delivers the game's start; timer_changed keeps each entry in step, and advance() fires the
 * earliest armed, unparked entry until the target time. deliver() wraps each event: it stops at
 * ProgramEnded, then gives focus to newly shown screens and wakes parked polls. Keys go to the
 * focused text box or the shown screen. Message boxes are recorded and may move the clock on,
 * skipping the beats that fall due.
 */
#include "headless/headless_pump.h"

#include <algorithm>

#include "headless/utf8.h"

namespace qf {

namespace {

// Key-down codes: letters as their capitals, everything else as typed.
int key_code(char32_t ch) {
    // Lower-case letters map to capitals: 'q' gives 'Q' (81). Other ASCII characters come through
    // as they are, and anything from 0x80 up gives 0.
    if (ch >= U'a' && ch <= U'z') {
        return static_cast<int>(ch - U'a' + U'A');
    }
    return ch < 0x80 ? static_cast<int>(ch) : 0;
}

}  // namespace

HeadlessPump::HeadlessPump(std::uint32_t seed) : random_(seed) {}

HeadlessPump::~HeadlessPump() = default;

void HeadlessPump::start() {
    game_ = std::make_unique<Game>(*this);
    // The order of this list is the tie order advance() uses: all the board's timers, then the
    // interstitial's.
    for (Screen* screen : {static_cast<Screen*>(&game_->frmGame), static_cast<Screen*>(&game_->frmBlack)}) {
        screen->set_observer(this);
        for (Timer* timer : screen->timers()) {
            // The entry must exist before schedule(), which returns at once for a timer it cannot
            // find; a timer already running is armed for now_ plus its interval.
            schedule_.push_back({timer, 0, timer->generation(), false});
            schedule(*timer);
        }
    }
    deliver([this] { game_->start(); });
}

void HeadlessPump::label_changed(Label& label) {
    if (watcher_) {
        watcher_->label_changed(label);
    }
}

void HeadlessPump::text_box_changed(TextBox& box) {
    if (watcher_) {
        watcher_->text_box_changed(box);
    }
}

void HeadlessPump::timer_changed(Timer& timer) {
    // The schedule is updated before the watcher hears of the change, so the watcher sees the
    // pump's new state.
    schedule(timer);
    if (watcher_) {
        watcher_->timer_changed(timer);
    }
}

void HeadlessPump::schedule(Timer& timer) {
    auto it = std::find_if(schedule_.begin(), schedule_.end(), [&](const Scheduled& s) { return s.timer == &timer; });
    if (it == schedule_.end()) {
        return;
    }
    // Stopping a timer disarms it. A running timer gets a fresh due time only when it was disarmed
    // or its generation changed: one with interval 100 restarted at 250 falls due at 350. Any
    // other change leaves its beat alone.
    if (!timer.running()) {
        it->armed = false;
    } else if (!it->armed || it->generation != timer.generation()) {
        it->armed = true;
        it->due = now_ + timer.interval();
        it->generation = timer.generation();
    }
}

void HeadlessPump::screen_changed(Screen& screen) {
    // Only screens that are visible when they change are queued, and each is queued once.
    if (screen.visible() && std::find(newly_shown_.begin(), newly_shown_.end(), &screen) == newly_shown_.end()) {
        newly_shown_.push_back(&screen);
    }
    if (watcher_) {
        watcher_->screen_changed(screen);
    }
}

void HeadlessPump::beep() {
    ++beeps_;
    if (on_beep) {
        on_beep();
    }
}

void HeadlessPump::deliver(const std::function<void()>& event, bool wakes_polls) {
    if (ended_ || !event) {
        return;
    }
    // Cleared first, so only screens shown during this event get a focus event.
    newly_shown_.clear();
    try {
        event();
    } catch (const ProgramEnded&) {
        return;
    }
    // A screen that came up during the event now takes the focus.
    while (!newly_shown_.empty() && !ended_) {
        Screen* screen = newly_shown_.front();
        newly_shown_.erase(newly_shown_.begin());
        if (screen->visible() && screen->on_got_focus) {
            try {
                screen->on_got_focus();
            } catch (const ProgramEnded&) {
                return;
            }
        }
    }
    // A poll's own tick passes false, and fire() then decides whether the other polls wake.
    if (wakes_polls) {
        wake_polls();
    }
}

void HeadlessPump::set_park_polls(bool on) {
    park_polls_ = on;
    if (!on) {
        wake_polls();
    }
}

void HeadlessPump::skip_beats(Scheduled& s, std::int64_t t, bool t_passed) {
    const std::int64_t interval = s.timer->interval();
    // Nothing is skipped for an interval of zero or less, which also keeps the division below from
    // running.
    if (interval <= 0 || s.due > t || (s.due == t && !t_passed)) {
        return;
    }
    // For due 100, interval 50 and t 200: if t has not passed, 2 beats gives due 200, still on t.
    // If t has passed, 3 beats gives 250. With t 220, 2 + 1 beats also gives 250.
    const std::int64_t beats = (t - s.due) / interval + ((t - s.due) % interval == 0 && !t_passed ? 0 : 1);
    s.due += beats * interval;
}

void HeadlessPump::wake_polls(std::size_t passed_before) {
    if (!any_parked_) {
        return;
    }
    any_parked_ = false;
    for (std::size_t i = 0; i < schedule_.size(); ++i) {
        Scheduled& s = schedule_[i];
        if (s.parked) {
            s.parked = false;
            // Entries before passed_before in tie order have already had their turn at now_, so a
            // beat at now_ counts as gone for them.
            skip_beats(s, now_, i < passed_before);
        }
    }
}

void HeadlessPump::fire(std::size_t index) {
    Scheduled& s = schedule_[index];
    now_ = s.due;
    // The due time moves on before the handler runs. A restart inside the handler sets due from
    // now_, and nothing overwrites it afterwards.
    s.due += s.timer->interval();
    ++ticks_fired_;
    if (!park_polls_ || !s.timer->poll()) {
        deliver(s.timer->on_tick);
        return;
    }
    bool changed = false;
    // Runs the poll without waking the others; changed reports whether the tick changed anything.
    deliver([&] { changed = game_->tick_poll(*s.timer); }, false);
    if (ended_) {
        return;
    }
    if (changed) {
        // The polls after this one in tie order still have their beat now to come.
        wake_polls(index);
    } else {
        // An idle poll waits here until the next event or a changing poll tick.
        s.parked = true;
        any_parked_ = true;
    }
}

void HeadlessPump::advance(std::int64_t ms) {
    const std::int64_t until = now_ + ms;
    // The game was written to from outside any event: the polls must see it.
    if (any_parked_ && game_ && game_->changed_since_last_poll()) {
        wake_polls();
    }
    // Inside a box's callbacks nothing fires and the clock stays where it is.
    while (!ended_ && !in_box_) {
        std::size_t next = schedule_.size();
        for (std::size_t i = 0; i < schedule_.size(); ++i) {
            const Scheduled& s = schedule_[i];
            // The strict less-than sends ties to the lowest index. For two entries due at 500,
            // index 1 fires before index 3.
            if (s.armed && !s.parked && s.due <= until && (next == schedule_.size() || s.due < schedule_[next].due)) {
                next = i;
            }
        }
        if (next == schedule_.size()) {
            break;
        }
        fire(next);
    }
    if (!in_box_) {
        // max keeps the clock from going back when a box's open time pushed it past until.
        now_ = std::max(now_, until);
    }
}

Screen* HeadlessPump::active_screen() {
    if (!game_) {
        return nullptr;
    }
    // The interstitial takes the keyboard over the board while it is shown.
    if (game_->frmBlack.visible()) {
        return &game_->frmBlack;
    }
    if (game_->frmGame.visible()) {
        return &game_->frmGame;
    }
    return nullptr;
}

void HeadlessPump::deliver_key_down(TextBox& box, int key) {
    deliver([&box, key] {
        if (box.on_key_down) {
            box.on_key_down(key, 0);
        }
    });
}

void HeadlessPump::press(char32_t ch) {
    Screen* screen = active_screen();
    // Presses are ignored after the end, while a box is open, and when no screen is shown.
    if (ended_ || in_box_ || screen == nullptr) {
        return;
    }
    if (TextBox* box = screen->focus()) {
        deliver_key_down(*box, key_code(ch));
        // The box edits its text after its key-down, if it is still usable.
        if (ended_ || !box->visible() || !box->enabled()) {
            return;
        }
        std::string text = box->text();
        if (ch == U'\b') {
            // Removes trailing continuation bytes and then the lead byte, which is one whole
            // character: "café" becomes "caf".
            while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) {
                text.pop_back();
            }
            if (!text.empty()) {
                text.pop_back();
            }
        } else if (ch >= 0x20 && ch != 0x7F) {
            append_utf8(text, ch);
        }
        box->set_text(text);
        // The edit happens outside deliver(), so parked polls are woken here by hand.
        wake_polls();
        return;
    }
    // Key-press takes a char16_t, so with no box focused, characters above 0xFFFF are dropped.
    if (ch <= 0xFFFF) {
        deliver([screen, ch] {
            if (screen->on_key_press) {
                screen->on_key_press(static_cast<char16_t>(ch));
            }
        });
    }
}

void HeadlessPump::type(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        press(next_code_point(text, i));
    }
}

void HeadlessPump::enter() { press(U'\r'); }

void HeadlessPump::escape() { press(U'\x1b'); }

void HeadlessPump::close_board() {
    if (game_ && !in_box_) {
        deliver(game_->frmGame.on_unload);
    }
}

void HeadlessPump::script_random(std::vector<float> numbers) {
    scripted_.insert(scripted_.end(), numbers.begin(), numbers.end());
}

float HeadlessPump::next_random() {
    if (!scripted_.empty()) {
        const float r = scripted_.front();
        scripted_.pop_front();
        return r;
    }
    // The top 24 bits, scaled by 2^-24, give k/16777216 for k from 0 to 16777215. Each is exact in
    // a float, and the largest is below 1.
    return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
}

void HeadlessPump::message_box(std::string_view text, std::string_view title) {
    messages_.push_back({std::string(text), std::string(title)});
    in_box_ = true;
    if (on_message) {
        on_message(messages_.back());
    }
    if (box_open_for) {
        // Negative times count as zero. With interval 1000, due 1500 and now 1200, a 2000 ms box
        // moves now to 3200 and due to 3500.
        now_ += std::max<std::int64_t>(0, box_open_for(messages_.back()));
        for (auto& s : schedule_) {
            if (s.armed) {
                skip_beats(s, now_, true);
            }
        }
    }
    in_box_ = false;
}

}  // namespace qf
