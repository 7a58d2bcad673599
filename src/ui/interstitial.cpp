/*
 * Runs the black interstitial screen's animations as a chain of timers that the board's state and
 * question number steer. Form_GotFocus parks the labels off-screen, colours the number by round,
 * and starts either the welcome scroll (tmrIntro) or the card slide (tmrQuestion, then
 * tmrQNumber). Each slide stops its own timer and starts the next, and the last one starts
 * tmrWait. tmrWait either shows a second card or hands the board back, and for the final question
 * and gibberish questions it waits on tmrGibberish first. intPhase is shared between the welcome
 * scroll and the two-card sequence of a round's first question.
 */
#include "ui/interstitial.h"

#include "core/game.h"
#include "core/questions.h"

namespace qf {

namespace {

constexpr Color kCyan = 0x00FFFF;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kMagenta = 0xFF00FF;

// Only the text is drawn, centred, and the label fits its text.
constexpr LabelInit card_label(std::string_view name, int left, int top, int width, int height, Color fore, Font font,
                               std::string_view caption) {
    LabelInit l{name, left, top, width, height, kFinalColor, fore, font, Align::Center, true, false, caption, false};
    l.transparent = true;
    return l;
}

}  // namespace

// All five timers are created stopped; Form_GotFocus or an earlier timer starts each one, and
// tmrWait and tmrGibberish get their interval set again before every start.
FrmBlack::FrmBlack(Game& game)
    : Screen("frmBlack", 0x000000),
      lblWelcome(*this, card_label("lblWelcome", 555, 3240, 8505, 645, kCyan, Font{kFaceTimes, 27.75, true, true},
                                   "Welcome to Quillfray")),
      lblQuestion(*this, card_label("lblQuestion", 3495, 2400, 2625, 825, kWhite, Font{kFaceTimes, 36, false, true},
                                    "Question")),
      lblQNumber(*this, card_label("lblQNumber", 4560, 3360, 495, 1095, kGreen, Font{kFaceTimes, 48, true}, "0")),
      tmrIntro(*this, "tmrIntro", 10, false),
      tmrQuestion(*this, "tmrQuestion", 10, false),
      tmrQNumber(*this, "tmrQNumber", 10, false),
      tmrWait(*this, "tmrWait", 0, false),
      tmrGibberish(*this, "tmrGibberish", 1500, false),
      game_(game) {
    on_got_focus = [this] { Form_GotFocus(); };
    on_key_press = [this](char16_t key) { Form_KeyPress(key); };
    tmrIntro.on_tick = [this] { tmrIntro_Timer(); };
    tmrQuestion.on_tick = [this] { tmrQuestion_Timer(); };
    tmrQNumber.on_tick = [this] { tmrQNumber_Timer(); };
    tmrWait.on_tick = [this] { tmrWait_Timer(); };
    tmrGibberish.on_tick = [this] { tmrGibberish_Timer(); };
}

void FrmBlack::Form_GotFocus() {
    FrmGame& board = game_.frmGame;
    lblQuestion.set_top(-700);
    lblQNumber.set_left(9800);
    lblQuestion.hide();
    lblQNumber.hide();
    lblWelcome.hide();

    const auto n = board.lblr.number();
    // The final-question test runs last, so its magenta wins over round 2's red when both
    // conditions hold.
    if (n < kFirstQuestionOfRound2) {
        lblQNumber.set_fore_color(kGreen);
    }
    if (n >= kFirstQuestionOfRound2) {
        lblQNumber.set_fore_color(kRed);
    }
    if (n == kFinalQuestion) {
        lblQNumber.set_fore_color(kMagenta);
    }

    // The intro starts its scroll here and then falls through to the Topic test; only the Topic
    // state goes on to set up a card.
    if (board.state_is(state::Intro)) {
        intPhase = 0;
        tmrIntro.set_interval(10);
        tmrIntro.start();
        lblWelcome.set_top(-700);
        lblWelcome.show();
    }
    if (!board.state_is(state::Topic)) {
        return;
    }
    lblQNumber.set_caption(board.lblr.caption());
    // A round's first question shows a "Round" card first, and intPhase 0 tells tmrWait to follow
    // it with the question card.
    if (n == kFirstQuestion) {
        intPhase = 0;
        lblQuestion.set_caption("Round");
        lblQuestion.set_top(-700);
        lblQNumber.set_left(9800);
    }
    // The round-2 card always reads 2, whatever the question number's caption says.
    if (n == kFirstQuestionOfRound2) {
        intPhase = 0;
        lblQuestion.set_caption("Round");
        lblQNumber.set_caption("2");
        lblQuestion.set_top(-700);
        lblQNumber.set_left(9800);
    }
    if (n == kFinalQuestion) {
        intPhase = 0;
    }
    lblQuestion.show();
    lblQNumber.show();
    tmrQuestion.start();
}

void FrmBlack::Form_KeyPress(char16_t key) {
    // Escape on this screen ends the whole game, not just the card.
    if (key == kKeyEscape) {
        game_.end();
    }
}

void FrmBlack::tmrIntro_Timer() {
    // A tick that changes the phase also runs the next phase's test.
    if (intPhase == 0) {
        // From -700 in steps of 200, the 37th tick reaches 6700; the next tick switches to phase 1
        // and, in that same tick, already moves the label up to 6400.
        if (lblWelcome.top() < 6600) {
            lblWelcome.set_top(lblWelcome.top() + 200);
        } else {
            intPhase = 1;
        }
    }
    if (intPhase == 1) {
        if (lblWelcome.top() > 0) {
            lblWelcome.set_top(lblWelcome.top() - 300);
        } else {
            intPhase = 2;
        }
    }
    if (intPhase == 2) {
        if (lblWelcome.top() < 3200) {
            lblWelcome.set_top(lblWelcome.top() + 200);
        } else {
            game_.frmGame.set_state(state::CTopic);
            tmrWait.set_interval(1000);
            tmrWait.start();
            tmrIntro.stop();
        }
    }
}

void FrmBlack::tmrQuestion_Timer() {
    // From -700, eleven ticks of 300 reach 2600, and the twelfth tick starts the number slide.
    if (lblQuestion.top() < 2400) {
        lblQuestion.set_top(lblQuestion.top() + 300);
    } else {
        tmrQNumber.start();
        tmrQuestion.stop();
    }
}

void FrmBlack::tmrQNumber_Timer() {
    // From 9800 the number stops at 4100 after 19 steps; from the 9600 that tmrWait sets, it lands
    // on 4200 after 18.
    if (lblQNumber.left() > 4200) {
        lblQNumber.set_left(lblQNumber.left() - 300);
    } else {
        tmrWait.set_interval(1000);
        tmrWait.start();
        tmrQNumber.stop();
    }
}

void FrmBlack::hand_back() {
    game_.frmGame.show();
    hide();
}

void FrmBlack::tmrWait_Timer() {
    FrmGame& board = game_.frmGame;
    // Handing back here does not end the tick; the question-number cases below still run.
    if (board.state_is(state::CTopic1)) {
        hand_back();
    }
    const auto n = board.lblr.number();
    if (n == kFirstQuestion || n == kFirstQuestionOfRound2) {
        // Phase 1 is tested before phase 0, so the tick that swaps the Round card for the Question
        // card does not also hand back.
        if (intPhase == 1) {
            hand_back();
            board.tmrTimer.start();
        }
        if (intPhase == 0) {
            lblQuestion.set_top(-700);
            lblQNumber.set_left(9600);
            lblQuestion.set_caption("Question");
            lblQNumber.set_caption(board.lblr.caption());
            tmrQuestion.start();
            intPhase = 1;
            board.set_state(state::Question);
        }
    } else if (n == kFinalQuestion) {
        lblQNumber.hide();
        lblQuestion.set_caption("HAMLET ATTACK!");
        tmrGibberish.set_interval(1500);
        tmrGibberish.start();
    } else if (board.lblG.number() == 0) {
        hand_back();
        board.set_state(state::Question);
        board.tmrTimer.start();
    } else {
        lblQNumber.hide();
        lblQuestion.set_caption("Gibberish Question");
        tmrGibberish.set_interval(1500);
        tmrGibberish.start();
    }
    // Every path stops tmrWait, so it fires once per start; a later slide restarts it.
    tmrWait.stop();
}

// After 1500 ms on the card, the board takes over in the Question state, and the caption is reset
// for the next card.
void FrmBlack::tmrGibberish_Timer() {
    FrmGame& board = game_.frmGame;
    board.set_state(state::Question);
    hand_back();
    board.tmrTimer.start();
    lblQuestion.set_caption("Question");
    tmrGibberish.stop();
}

}  // namespace qf
