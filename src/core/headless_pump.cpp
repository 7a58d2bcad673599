/*
 * Runs a Game without windows, serving as its Platform and as the observer of its screens and
 * timers. start() creates the game, enters every screen timer in a schedule and delivers the start
 * event. advance() moves a virtual clock and fires due ticks in time order. press() and type()
 * turn characters into key-downs and text edits on a focused box, or into key presses on the
 * active screen. Each event goes through deliver(), which absorbs ProgramEnded and then runs the
 * focus handlers of screens shown during the event. Random numbers come from a scripted queue
 * first, then from a seeded generator.
 */
#include "core/headless_pump.h"

#include <algorithm>

namespace qf {

namespace {

void append_utf8(std::string& out, char32_t ch) {
    // Below 0x80 a character takes one byte, below 0x800 two, below 0x10000 three, otherwise four;
    // é (0xE9) becomes C3 A9.
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// Decodes one code point; malformed bytes come through as themselves.
char32_t next_code_point(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // With fewer than extra bytes left after the lead, the sequence is treated as a single byte.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        extra = 0;  // cut short: the lead byte comes through alone
    }
    // 0x3F >> extra keeps the lead's payload bits: 5 for two bytes, 4 for three, 3 for four. For
    // C3 A9, (0xC3 & 0x1F) << 6 | 0x29 gives 0xE9.
    char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        ch = (ch << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return ch;
}

// Key-down codes: letters as their capitals, everything else as typed.
int key_code(char32_t ch) {
    if (ch >= U'a' && ch <= U'z') {
        return static_cast<int>(ch - U'a' + U'A');
    }
    // Other ASCII passes through, so '\r' gives 13; anything beyond ASCII gives key code 0.
    return ch < 0x80 ? static_cast<int>(ch) : 0;
}

}  // namespace

HeadlessPump::HeadlessPump(std::uint32_t seed) : random_(seed) {}

HeadlessPump::~HeadlessPump() = default;

void HeadlessPump::start() {
    game_ = std::make_unique<Game>(*this);
    for (Screen* screen : {static_cast<Screen*>(&game_->frmGame), static_cast<Screen*>(&game_->frmBlack)}) {
        screen->set_observer(this);
        for (Timer* timer : screen->timers()) {
            // Each timer enters the schedule unarmed at time 0, and timer_changed then arms it if
            // it is already running.
            schedule_.push_back({timer, 0, timer->generation(), false});
            timer_changed(*timer);
        }
    }
    // Starting through deliver catches an end during load, and the board shown by start() gets its
    // focus event.
    deliver([this] { game_->start(); });
}

void HeadlessPump::timer_changed(Timer& timer) {
    auto it = std::find_if(schedule_.begin(), schedule_.end(), [&](const Scheduled& s) { return s.timer == &timer; });
    if (it == schedule_.end()) {
        return;
    }
    if (!timer.running()) {
        it->armed = false;
    } else if (!it->armed || it->generation != timer.generation()) {
        it->armed = true;
        it->due = now_ + timer.interval();
        it->generation = timer.generation();
    }
}

void HeadlessPump::screen_changed(Screen& screen) {
    // A screen is queued once per event, in the order it first became visible.
    if (screen.visible() && std::find(newly_shown_.begin(), newly_shown_.end(), &screen) == newly_shown_.end()) {
        newly_shown_.push_back(&screen);
    }
}

void HeadlessPump::deliver(const std::function<void()>& event) {
    if (ended_ || !event) {
        return;
    }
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
        // Visibility is checked again because an earlier focus handler may have hidden this
        // screen.
        if (screen->visible() && screen->on_got_focus) {
            try {
                screen->on_got_focus();
            } catch (const ProgramEnded&) {
                return;
            }
        }
    }
}

void HeadlessPump::advance(std::int64_t ms) {
    const std::int64_t until = now_ + ms;
    // Ticks fire one at a time in due order, each moving now_ to its due time. On equal due times
    // the earlier schedule entry fires first, since only a strictly smaller due replaces next.
    while (!ended_ && !in_box_) {
        Scheduled* next = nullptr;
        for (auto& s : schedule_) {
            if (s.armed && s.due <= until && (next == nullptr || s.due < next->due)) {
                next = &s;
            }
        }
        if (next == nullptr) {
            break;
        }
        now_ = next->due;
        // The next due time is set before the tick runs, so a tick that restarts its own timer is
        // rescheduled from now_ by timer_changed.
        next->due += next->timer->interval();
        ++ticks_fired_;
        deliver(next->timer->on_tick);
    }
    if (!in_box_) {
        // A box opened during a tick may have moved now_ past until, and max keeps the clock from
        // going back.
        now_ = std::max(now_, until);
    }
}

Screen* HeadlessPump::active_screen() {
    if (!game_) {
        return nullptr;
    }
    // When both screens are visible, frmBlack is the active one.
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
            // Backspace drops trailing continuation bytes and then the lead byte, removing one
            // whole UTF-8 character; "aé" becomes "a".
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
        return;
    }
    // Characters above 0xFFFF are not delivered, because a key press carries a single char16_t.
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
    // Scripted numbers are used first, in the order given, so tests can fix each draw. Game::draw
    // turns r into int(n * r) + 1, so 0.5 with n = 3 gives 2.
    if (!scripted_.empty()) {
        const float r = scripted_.front();
        scripted_.pop_front();
        return r;
    }
    // For a 32-bit generator output, dropping the low 8 bits and scaling by 2^-24 gives an exact
    // float in [0, 1).
    return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
}

void HeadlessPump::message_box(std::string_view text, std::string_view title) {
    messages_.push_back({std::string(text), std::string(title)});
    // While in_box_ is set, advance, press and close_board do nothing until the box returns.
    in_box_ = true;
    if (on_message) {
        on_message(messages_.back());
    }
    if (box_open_for) {
        // box_open_for gives how long the box stays up, with negative values counted as 0. Timers
        // that came due meanwhile are pushed past now_ without firing, so ticks missed while the
        // box was open are skipped, not run late.
        now_ += std::max<std::int64_t>(0, box_open_for(messages_.back()));
        for (auto& s : schedule_) {
            while (s.armed && s.due <= now_) {
                s.due += s.timer->interval();
            }
        }
    }
    in_box_ = false;
}

}  // namespace qf
