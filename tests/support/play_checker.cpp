/*
 * Checks a running game event by event, with only the first fault kept in fault_. wrap_handlers()
 * routes every timer tick, key press, text-box key-down, focus and unload handler of the board and
 * the interstitial through run(). before() predicts, from the board as it stands, the one plate
 * change the rules should score. The handler then runs, and the plates' on_change hooks record
 * each change as a delta. after() compares the recorded deltas with the prediction and then runs
 * the state, gibberish-value and final-round checks. Facts that last across events (last question
 * number, items played, subjects caught, targets finished) are kept in members, so the checks
 * depend on seeing every event in order.
 */
#include "support/play_checker.h"

#include <algorithm>
#include <charconv>

#include "content/banks.h"

namespace qf::testing {

namespace {

// Points won or lost on one final-round buzz, right or wrong.
constexpr std::int64_t kCatchPoints = 500;
// Subjects are numbered 1 to 9, so caught_ is indexed by subject number and its bit 0 stays
// unused.
constexpr int kSubjects = 9;
// The final round's tick count must stay in the range 0 to 7.
constexpr int kTicksPerTarget = 8;
// check_game_over() wants at least this many finished targets on lblQNumber.
constexpr std::int64_t kTargetsPerRound = 10;
// Gibberish values run down in steps of 100 (round 1) or 200 (round 2).
constexpr std::int64_t kRunDownGrain = 100;

// A score as a plate must show it: plain decimal, a minus sign only before a
// number other than zero, no leading zeros.
std::optional<std::int64_t> whole_number(std::string_view text) {
    // A leading minus is split off so the digit rules can be checked on the rest: "", "-", "007"
    // and "-0" are rejected here, while "-15" passes on.
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0') || (negative && digits == "0")) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    // from_chars parses the whole text, sign included; a '+' sign, any other character or an
    // out-of-range value makes it fail.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Questions from kFirstQuestionOfRound2 on are worth twice the item's value.
int round_factor(std::int64_t question) { return question >= kFirstQuestionOfRound2 ? 2 : 1; }

}  // namespace

// Seeds plates_ with the current captions, so the first change on each plate has a baseline to
// measure its delta from.
PlayChecker::PlayChecker(HeadlessPump& pump) : pump_(pump), board_(pump.board()) {
    for (int player = 1; player <= 3; ++player) {
        plates_[static_cast<std::size_t>(player - 1)] = board_.score_plate(player)->caption();
    }
    last_question_ = board_.lblr.number();
    wrap_handlers();
}

template <typename Call>
void PlayChecker::run(const Event& event, Call&& call) {
    // Nested handler calls run unchecked, so their plate changes count toward the outer event.
    // Once a fault is recorded, no event is checked any more.
    if (depth_ > 0 || !ok()) {
        call();
        return;
    }
    ++depth_;
    before(event);
    // When the program ends inside the handler, after() still checks the scoring and records the
    // end time, and the rethrow lets the pump see the end.
    try {
        call();
    } catch (const ProgramEnded&) {
        --depth_;
        after(event, true);
        throw;
    }
    --depth_;
    after(event, false);
}

// Every handler the pump can call goes through run(), which checks around it.
void PlayChecker::wrap_handlers() {
    // Only handlers that are set get wrapped. Each wrapper holds the old handler by value and
    // calls it through run(). The lambdas capture this, so the checker must outlive every event
    // the pump delivers.
    FrmGame& b = board_;
    for (Screen* screen : {static_cast<Screen*>(&b), static_cast<Screen*>(&pump_.black())}) {
        for (Timer* timer : screen->timers()) {
            if (auto inner = timer->on_tick) {
                timer->on_tick = [this, timer, inner] { run(Event{Event::Tick, timer}, inner); };
            }
        }
        if (auto inner = screen->on_key_press) {
            const auto kind = screen == &b ? Event::BoardKey : Event::BlackKey;
            screen->on_key_press = [this, kind, inner](char16_t key) {
                run(Event{kind, nullptr, key}, [&] { inner(key); });
            };
        }
        for (TextBox* box : screen->text_boxes()) {
            if (auto inner = box->on_key_down) {
                box->on_key_down = [this, box, inner](int key, int shift) {
                    run(Event{Event::KeyDown, box, key}, [&] { inner(key, shift); });
                };
            }
        }
        if (auto inner = screen->on_got_focus) {
            screen->on_got_focus = [this, screen, inner] { run(Event{Event::Focus, screen}, inner); };
        }
        if (auto inner = screen->on_unload) {
            screen->on_unload = [this, screen, inner] { run(Event{Event::Unload, screen}, inner); };
        }
    }
    // Plate hooks are installed even when a plate had no handler. plate_changed() runs before the
    // plate's own handler, so the change is recorded even if that handler throws.
    for (int player = 1; player <= 3; ++player) {
        Label* plate = b.score_plate(player);
        auto inner = plate->on_change;
        plate->on_change = [this, player, inner] {
            plate_changed(player);
            if (inner) {
                inner();
            }
        };
    }
}

// Records the change against the caption seen last. For example, "100" then "350" is recorded as
// +250. No delta is recorded when the old caption was not a whole number. seen is updated in every
// case, so the next change is measured from the new caption.
void PlayChecker::plate_changed(int player) {
    std::string& seen = plates_[static_cast<std::size_t>(player - 1)];
    const std::string& now = board_.score_plate(player)->caption();
    const auto before = whole_number(seen);
    const auto after = whole_number(now);
    if (!after) {
        fail("plate " + std::to_string(player) + " reads '" + now + "', not a whole number");
    } else if (depth_ == 0) {
        fail("plate " + std::to_string(player) + " changed outside any event, to " + now);
    } else if (before) {
        changes_.push_back({player, *after - *before});
    }
    seen = now;
}

// The prediction has to be made here, before the handler changes the timer count, the value or the
// state it reads.
void PlayChecker::before(const Event& event) {
    ++events_;
    changes_.clear();
    pending_catch_ = 0;
    expected_ = expected_change(event);
    black_was_visible_ = pump_.black().visible();
}

// When a nonzero change is expected, exactly one change equal to it must occur. Otherwise any
// change is a fault. An expected delta of 0 (a stake that could not be found) counts as nothing
// scoring.
void PlayChecker::after(const Event& event, bool ended) {
    if (!ok()) {
        return;
    }
    const auto what = [](const PlateChange& c) {
        return "plate " + std::to_string(c.player) + (c.delta >= 0 ? " +" : " ") + std::to_string(c.delta);
    };
    if (expected_ && expected_->delta != 0) {
        if (changes_.size() != 1 || changes_.front() != *expected_) {
            std::string seen = changes_.empty() ? "no change" : "";
            for (const auto& c : changes_) {
                seen += (seen.empty() ? "" : ", ") + what(c);
            }
            fail(event, "expected " + what(*expected_) + ", saw " + seen);
            return;
        }
    } else if (!changes_.empty()) {
        fail(event, what(changes_.front()) + " where nothing scores");
        return;
    }
    // A catch is recorded only after its scoring was confirmed, so a buzz that scored wrongly
    // never marks a subject.
    if (pending_catch_ != 0) {
        caught_.set(static_cast<std::size_t>(pending_catch_));
    }
    // After the program ends, the board is not checked further; only the end time is kept.
    if (ended) {
        ended_at_ = pump_.now();
        return;
    }
    check_state(event);
    check_gibberish_value(event);
    check_final_round(event);
}

// What the rules score on this event, judged before it runs: an answer key,
// an answer or typing time-out, a gibberish result, a final-round buzz.
std::optional<PlayChecker::PlateChange> PlayChecker::expected_change(const Event& event) {
    FrmGame& b = board_;
    const auto question = b.lblr.number();
    switch (event.kind) {
        case Event::BoardKey: {
            const auto key = static_cast<char16_t>(event.key);
            // In the Answer state only the keys 1 to 4 score. The digit is compared with the
            // item's correct choice, so '3' wins when correct is 3. A missing item makes every
            // answer wrong.
            if (b.state_is(state::Answer)) {
                if (key < u'1' || key > u'4') {
                    return std::nullopt;
                }
                const auto* item = content::find_multiple_choice(b.intQuestion);
                const std::int64_t stake = multiple_choice_stake(event);
                const bool right = item != nullptr && key - u'0' == item->correct;
                return PlateChange{b.intPlayer, right ? stake : -stake};
            }
            if (b.state_is(state::Question) && question == kFinalQuestion) {
                const int player = FrmGame::buzzer(key);
                if (player == 0) {
                    return std::nullopt;
                }
                // A caught subject is never the target again, even before the loader has
                // copied the new target.
                const bool shown = b.intPickA != 0 && b.lblValue.number() == b.intPickA;
                // pending_catch_ holds the subject until after() has confirmed the +500; a wrong
                // buzz leaves it at 0.
                const bool right = shown && !caught_.test(static_cast<std::size_t>(b.intPickA));
                pending_catch_ = right ? b.intPickA : 0;
                return PlateChange{player, right ? kCatchPoints : -kCatchPoints};
            }
            return std::nullopt;
        }
        case Event::KeyDown:
            // Enter on the gibberish box scores nothing yet. It saves the stake and whether the
            // text matches an accepted line exactly, and the later tmrGAnswer tick checks the
            // result against them.
            if (event.source == &b.txtGAnswer && event.key == kKeyEnter && b.intQuestion > 1000) {
                const auto* item = content::find_gibberish(b.intQuestion);
                const auto& accepted = item->accepted;
                gibberish_stake_ = b.lblValue.number();
                gibberish_right_ = std::find(accepted.begin(), accepted.end(), b.txtGAnswer.text()) != accepted.end();
            }
            return std::nullopt;
        case Event::Tick:
            if (event.source == &b.tmrTimer) {
                if (b.intQuestion <= 1000) {
                    // A tmrTimer tick that finds the count at "1" in the Answer state is the
                    // time-out, and it costs the stake.
                    if (b.state_is(state::Answer) && b.lblTimer.reads("1")) {
                        return PlateChange{b.intPlayer, -multiple_choice_stake(event)};
                    }
                    return std::nullopt;
                }
                // The typing count runs out: the value stood still since the buzz.
                const bool answering = b.txtGAnswer.visible() && b.intPlayer >= 1 && b.intPlayer <= 3;
                // For example, with the count at 1 the tick takes it to 0, and the player loses
                // the value shown.
                if (b.state_is(state::Question) && answering && b.lblTimer.number() - 1 <= 0) {
                    return PlateChange{b.intPlayer, -b.lblValue.number()};
                }
                return std::nullopt;
            }
            // The box colour is the result: green wins the stake saved at Enter and red loses it.
            // Any other colour means the result has not been shown yet.
            if (event.source == &b.tmrGAnswer && is_gibberish_id(b.intQuestion) && b.intPlayer != 0) {
                const Color box = b.txtGAnswer.back_color();
                if (box != kGreen && box != kRed) {
                    return std::nullopt;
                }
                if ((box == kGreen) != gibberish_right_) {
                    fail(event, std::string("the typed line was ") + (gibberish_right_ ? "right" : "wrong") +
                                    " but the box shows the other result");
                }
                if (b.lblValue.number() != gibberish_stake_) {
                    fail(event, "the value moved from " + std::to_string(gibberish_stake_) + " to " +
                                    b.lblValue.caption() + " while the result was pending");
                }
                return PlateChange{b.intPlayer, box == kGreen ? gibberish_stake_ : -gibberish_stake_};
            }
            return std::nullopt;
        default: return std::nullopt;
    }
}

// The value shown after "For": the item's value, doubled from question 8.
std::int64_t PlayChecker::multiple_choice_stake(const Event& event) {
    const auto* item = content::find_multiple_choice(board_.intQuestion);
    // Returning 0 after the fault makes after() treat the event as scoring nothing.
    if (item == nullptr) {
        fail(event, "a multiple-choice question with id " + std::to_string(board_.intQuestion) + " scores");
        return 0;
    }
    // For example, an item worth 100 shown at a round-2 question is worth 200, and lblValue must
    // read 200.
    const std::int64_t stake = item->value * round_factor(board_.lblr.number());
    if (board_.lblValue.number() != stake) {
        fail(event,
             "the value shows " + board_.lblValue.caption() + " but the question is worth " + std::to_string(stake));
    }
    return stake;
}

void PlayChecker::check_state(const Event& event) {
    FrmGame& b = board_;
    // The checkpoint caption must name one of the states in kAllStates.
    const bool known =
        std::any_of(std::begin(kAllStates), std::end(kAllStates), [&](State s) { return b.state_is(s); });
    if (!known) {
        fail(event, "the state is '" + b.lblCheckpoint.caption() + "'");
        return;
    }
    const auto question = b.lblr.number();
    // The question number stays within 0 to 15 and never goes down; last_question_ moves only when
    // this check passes.
    if (question < 0 || question > 15 || question < last_question_) {
        fail(event, "the question number went from " + std::to_string(last_question_) + " to " + b.lblr.caption());
        return;
    }
    last_question_ = question;
    if (b.visible() == pump_.black().visible()) {
        fail(event, b.visible() ? "both screens are shown" : "no screen is shown");
        return;
    }
    // A screen that came up in this event starts its timers in the focus event that follows.
    const bool focus_due = pump_.black().visible() && !black_was_visible_;
    if (!focus_due && !can_go_on()) {
        fail(event, "nothing can carry the game on: no key it waits for, no timer of its phase running");
        return;
    }
    // While topics are offered, every slot must hold an id found in one of the banks, and the
    // three ids must differ. For example, {12, 12, 40} fails on the first slot.
    if (b.state_is(state::CTopic1) && question < kFinalQuestion) {
        const std::int16_t slots[] = {b.intSlot1, b.intSlot2, b.intSlot3};
        for (std::size_t k = 0; k < 3; ++k) {
            const auto id = slots[k];
            if (!content::find_multiple_choice(id) && !content::find_gibberish(id)) {
                fail(event, "topic " + std::to_string(k + 1) + " offers id " + std::to_string(id));
                return;
            }
            if (std::count(std::begin(slots), std::end(slots), id) > 1) {
                fail(event, "id " + std::to_string(id) + " is offered twice");
                return;
            }
        }
    }
    // A question stands on the board: it must be one not played before in this game.
    if (b.state_is(state::Question) && b.visible() && question >= kFirstQuestion && question < kFinalQuestion) {
        // played_ is indexed by question number. The item is recorded the first time its question
        // stands, and later events at the same question are not checked again. The same item found
        // at another question fails.
        auto& here = played_[static_cast<std::size_t>(question)];
        if (here == 0) {
            if (std::find(played_.begin(), played_.end(), b.intQuestion) != played_.end()) {
                fail(event, "item " + std::to_string(b.intQuestion) + " is played a second time");
                return;
            }
            here = b.intQuestion;
        }
    }
}

// Something always carries the game on: a key the players can give it, or a
// running timer of the phase it is in (the polls alone move no phase on).
bool PlayChecker::can_go_on() const {
    FrmGame& b = board_;
    FrmBlack& black = pump_.black();
    // On the interstitial, any running timer counts.
    if (black.visible()) {
        return std::any_of(black.timers().begin(), black.timers().end(), [](const Timer* t) { return t->running(); });
    }
    if (b.focus() != nullptr || b.state_is(state::PNumber) || b.state_is(state::CTopic1)) {
        return true;  // Enter in the box, the count, a topic
    }
    if (b.state_is(state::Name)) {
        for (const Timer* t : {&b.tmrP1Anim, &b.tmrP2Anim, &b.tmrP3Anim, &b.tmrName1, &b.tmrName2, &b.tmrName3}) {
            if (t->running()) {
                return true;
            }
        }
        return false;
    }
    if (b.state_is(state::CTopic)) {
        return b.tmrQList.running();  // the loader offers the next topics
    }
    // The final question relies on tmrPost alone. A gibberish question can also be carried on by
    // its result timer.
    if (b.state_is(state::Question)) {
        if (b.lblr.number() == kFinalQuestion) {
            return b.tmrPost.running();
        }
        return b.tmrTimer.running() || (is_gibberish_id(b.intQuestion) && b.tmrGAnswer.running());
    }
    if (b.state_is(state::Answer)) {
        return b.tmrTimer.running();
    }
    return false;  // "Intro" and "Topic" hand the keyboard to the interstitial at once
}

// A gibberish value runs down from its opening value in whole steps and never below zero.
void PlayChecker::check_gibberish_value(const Event& event) {
    FrmGame& b = board_;
    const auto question = b.lblr.number();
    if (!is_gibberish_id(b.intQuestion) || !b.state_is(state::Question) || question >= kFinalQuestion || !b.visible() ||
        !b.lblValue.visible()) {
        return;
    }
    const auto* item = content::find_gibberish(b.intQuestion);
    if (item == nullptr) {
        fail(event, "a gibberish question with id " + std::to_string(b.intQuestion) + " stands");
        return;
    }
    // The value must be above zero, at most the opening value, and a whole number of 100-steps
    // below it. For example, with an opening of 300 the values 300, 200 and 100 pass, while 250
    // and 0 fail.
    const std::int64_t opening = item->value * round_factor(question);
    const auto value = b.lblValue.number();
    if (value <= 0 || value > opening || (opening - value) % kRunDownGrain != 0) {
        fail(event,
             "the gibberish value shows " + b.lblValue.caption() + " (opening at " + std::to_string(opening) + ")");
    }
}

void PlayChecker::check_final_round(const Event& event) {
    FrmGame& b = board_;
    // These checks run only while the final question stands on the visible board.
    if (b.lblr.number() != 15 || !b.state_is(state::Question) || !b.visible()) {
        return;
    }
    if (!b.tmrPost.running() || !b.tmrQNumber.running()) {
        fail(event, "the final round has lost the ticker or the game-over test that end it");
        return;
    }
    const auto ticks = b.lblTimer.number();
    if (ticks < 0 || ticks >= kTicksPerTarget) {
        fail(event, "the final round's tick count reads " + b.lblTimer.caption());
        return;
    }
    const auto finished = b.lblQNumber.number();
    // The finished-target count may only grow, and finished_targets_ follows it.
    if (finished < finished_targets_) {
        fail(event,
             "finished targets went down from " + std::to_string(finished_targets_) + " to " + b.lblQNumber.caption());
        return;
    }
    finished_targets_ = finished;
    for (int s = 1; s <= kSubjects; ++s) {
        if (caught_.test(static_cast<std::size_t>(s)) && !b.caught(s)) {
            fail(event, "subject " + std::to_string(s) + " was caught but carries no mark");
            return;
        }
    }
    const bool all_caught = caught_.count() == kSubjects;
    // A target of 0 is allowed only when all 9 subjects are caught. Any other target must lie in 1
    // to 9 and must not be caught; for example, 3 caught with a target of 0 fails.
    if (b.intSubject == 0
            ? !all_caught
            : b.intSubject < 1 || b.intSubject > kSubjects || caught_.test(static_cast<std::size_t>(b.intSubject))) {
        fail(event, "the target is subject " + std::to_string(b.intSubject) + " with " +
                        std::to_string(caught_.count()) + " caught");
    }
}

void PlayChecker::check_game_over() {
    if (!ok()) {
        return;
    }
    // The game-over box must be the second-to-last message and the only one with that text, and
    // the last message is taken as the result.
    const auto& boxes = pump_.messages();
    if (!pump_.ended()) {
        fail("the program has not ended");
    } else if (boxes.size() < 2 || boxes[boxes.size() - 2].text != "Game Over!") {
        fail("the program ended without the game-over announcement");
    } else if (std::count_if(boxes.begin(), boxes.end(), [](const Message& m) { return m.text == "Game Over!"; }) !=
               1) {
        fail("the game over was announced more than once");
    } else if (board_.lblr.number() != 15 || board_.lblQNumber.number() < kTargetsPerRound) {
        fail("the game ended at question " + board_.lblr.caption() + " after " + board_.lblQNumber.caption() +
             " final-round targets");
    } else {
        // The result quotes the best score in play.
        std::int64_t best = INT64_MIN;
        std::string best_caption;
        const int players = board_.intPlayers;
        for (int p = 1; p <= 3; ++p) {
            // With 3 players, plates 1 to 3 are in play. With 2 players, plates 1 and 3 are in
            // play, and with any other count only plate 2. On a tie the lower plate's caption is
            // kept.
            const bool in_play = players == 3 || (players == 2 ? p != 2 : p == 2);
            if (in_play && board_.score_plate(p)->number() > best) {
                best = board_.score_plate(p)->number();
                best_caption = board_.score_plate(p)->caption();
            }
        }
        const std::string tail = best_caption + " points.";
        const std::string& result = boxes.back().text;
        // The result is cut to 200 characters in the fault text.
        if (result.size() < tail.size() || result.compare(result.size() - tail.size(), tail.size(), tail) != 0) {
            fail("the result '" + result.substr(0, 200) + "' does not end with the best score, " + tail);
        }
    }
}

// The event kind decides what source points to: a Timer for ticks and a TextBox for key-downs.
std::string PlayChecker::describe(const Event& event) const {
    std::string text;
    switch (event.kind) {
        case Event::Tick: text = "tick of " + std::string(static_cast<const Timer*>(event.source)->name()); break;
        case Event::BoardKey: text = "key " + std::to_string(event.key) + " on the board"; break;
        case Event::BlackKey: text = "key " + std::to_string(event.key) + " on the interstitial"; break;
        case Event::KeyDown:
            text = "key-down " + std::to_string(event.key) + " in " +
                   std::string(static_cast<const TextBox*>(event.source)->name());
            break;
        case Event::Focus: text = "focus"; break;
        case Event::Unload: text = "unload"; break;
    }
    return text + " at " + std::to_string(pump_.now()) + " ms (state " + board_.lblCheckpoint.caption() +
           ", question " + board_.lblr.caption() + ")";
}

// Adds the event's description, the virtual time, the state and the question to the fault.
void PlayChecker::fail(const Event& event, const std::string& what) { fail(what + " on " + describe(event)); }

// Later faults are dropped, so fault() always reports the first one.
void PlayChecker::fail(std::string what) {
    if (fault_.empty()) {
        fault_ = std::move(what);
    }
}

}  // namespace qf::testing
