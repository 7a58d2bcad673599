/*
 * Runs the gibberish question. While nobody answers, each run-down tick lowers the value and
 * uncovers clues; a player who buzzes types into txtGAnswer against a countdown. The box's back
 * colour carries the verdict from Enter to tmrGAnswer_Timer, which scores it. Green credits the
 * player and moves on to topic choice, red charges the player and resumes the run-down, and
 * intPlayer 0 marks the reveal after the value ran out.
 */
#include <array>

#include "core/game.h"
#include "rounds/messages.h"

namespace qf {

namespace {

// How far one round's value falls per tick, and the values below which its three clues appear.
// Rounds other than 1 and 2 have no entry, so their value does not fall.
struct RunDown {
    int step;
    // A clue shows once the value has fallen below its threshold.
    std::array<std::int64_t, 3> clue_below;
};

// A value of 4000 becomes 3900 after one round-1 tick, which is below 4000, so clue 1 shows. Round
// 2 falls twice as fast against doubled thresholds.
constexpr RunDown kRound1{100, {4000, 3000, 2000}};
constexpr RunDown kRound2{200, {8000, 6000, 4000}};

constexpr std::string_view kTooBad = "Too bad!";

constexpr int kRightShownMs = 5000;
constexpr int kWrongShownMs = 1000;
constexpr int kRevealMs = 7000;

constexpr Color kIdleBox = 0xFFFFFF;

}  // namespace

void FrmGame::gibberish_tick() {
    // A hidden box means nobody is typing and no verdict is pending, so the value runs down.
    if (!txtGAnswer.visible()) {
        const auto round = lblQNumber.number();
        const RunDown* run = round == 1 ? &kRound1 : round == 2 ? &kRound2 : nullptr;
        if (run != nullptr) {
            lblValue.set_number(lblValue.number() - run->step);
            const std::array<std::pair<Label*, const std::string*>, 3> clues{
                {{&lblClue1, &strClue1}, {&lblClue2, &strClue2}, {&lblClue3, &strClue3}}};
            for (std::size_t k = 0; k < clues.size(); ++k) {
                // Clues already past their threshold are set and shown again on every tick, which
                // leaves them as they were.
                if (lblValue.number() < run->clue_below[k]) {
                    clues[k].first->set_caption(*clues[k].second);
                    clues[k].first->show();
                }
            }
        }
        // The value ran out. The answer is shown in a disabled box, and intPlayer 0 tells
        // tmrGAnswer_Timer that this is the reveal, not a typed answer.
        if (lblValue.number() <= 0) {
            game_.message(kTooBad);
            lblValue.hide();
            lblValue.set_caption("0");
            txtGAnswer.set_enabled(false);
            txtGAnswer.set_text(strAnswer);
            txtGAnswer.show();
            intPlayer = 0;
            tmrGAnswer.set_interval(kRevealMs);
            tmrGAnswer.start();
        }
    }
    // A typing player has lblTimer ticks left. The reveal just set intPlayer to 0, so this block
    // skips it. On timeout the box is hidden, so the run-down branch above takes the following
    // ticks again.
    if (txtGAnswer.visible() && intPlayer >= 1 && intPlayer <= 3) {
        lblTimer.set_number(lblTimer.number() - 1);
        if (lblTimer.number() <= 0) {
            txtGAnswer.hide();
            txtGAnswer.set_text("");
            game_.message(kTooLate);
            charge(intPlayer, lblValue.number());
            tmrMonColor.start();
        }
    }
}

void FrmGame::txtGAnswer_KeyDown(int key, int /*shift*/) {
    if (key == kKeyEnter && is_gibberish_id(intQuestion)) {
        tmrTimer.stop();
        // Exact: case, punctuation and spaces count, and nothing is trimmed.
        const std::string& typed = txtGAnswer.text();
        // Any of the four choice strings counts as a right answer.
        const bool right = typed == strChoice3 || typed == strChoice2 || typed == strChoice4 || typed == strChoice1;
        txtGAnswer.set_enabled(false);
        // The colour set here is the only thing tmrGAnswer_Timer reads to score the answer.
        if (right) {
            txtGAnswer.set_text(strAnswer);
            txtGAnswer.set_back_color(kGreen);
            tmrGAnswer.set_interval(kRightShownMs);
        } else {
            txtGAnswer.set_back_color(kRed);
            tmrGAnswer.set_interval(kWrongShownMs);
        }
        tmrGAnswer.start();
    }
    if (key == kKeyEscape) {
        game_.end();
    }
}

void FrmGame::tmrGAnswer_Timer() {
    const auto clear_box = [this] {
        txtGAnswer.set_back_color(kIdleBox);
        txtGAnswer.hide();
        txtGAnswer.set_text("");
    };
    const auto hide_clues = [this] {
        lblClue1.hide();
        lblClue2.hide();
        lblClue3.hide();
    };
    if (is_gibberish_id(intQuestion)) {
        // Every branch that acts calls clear_box, which resets the colour, so at most one of the
        // three branches acts per tick.
        if (intPlayer == 0) {
            // The reveal is over. The run-down stops here so that the next question's countdown
            // starts on its own beat when the board comes back.
            tmrTimer.stop();
            clear_box();
            hide_clues();
            set_state(state::CTopic);
        }
        if (txtGAnswer.back_color() == kGreen) {
            credit(intPlayer, lblValue.number());
            tmrMonColor.start();
            game_.beep();
            clear_box();
            hide_clues();
            set_state(state::CTopic);
        }
        // Only the box is cleared; the clues already shown stay up while the run-down resumes.
        if (txtGAnswer.back_color() == kRed) {
            charge(intPlayer, lblValue.number());
            tmrMonColor.start();
            clear_box();
            // The run-down resumes from the value at which the player buzzed.
            tmrTimer.start();
        }
    }
    // tmrGAnswer fires once per start: it stops after its first tick, whatever the question.
    tmrGAnswer.stop();
}

}  // namespace qf
