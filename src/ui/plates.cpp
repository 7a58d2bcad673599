#include "core/game.h"

namespace qf {

void FrmGame::lblQ_Change() { tmrMonColor.start(); }
void FrmGame::lblB_Change() { tmrMonColor.start(); }
void FrmGame::lblP_Change() { tmrMonColor.start(); }

namespace {

// A plate's score is the whole number it shows; the result is written back as plain decimal text.
void add_to_plate(Label* plate, std::int64_t points, Color flash) {
    if (plate == nullptr) {
        return;
    }
    plate->set_number(plate->number() + points);
    plate->set_back_color(flash);
}

}  // namespace

void FrmGame::credit(int player, std::int64_t points) { add_to_plate(score_plate(player), points, kGreen); }
void FrmGame::charge(int player, std::int64_t points) { add_to_plate(score_plate(player), -points, kRed); }

void FrmGame::tmrMonColor_Timer() {
    lblQ.set_back_color(kPlateRest);
    lblB.set_back_color(kPlateRest);
    lblP.set_back_color(kPlateRest);
    tmrMonColor.stop();
}

// Re-asserts the round indicator and the board colour from the question
// number, two hundred times a second.
void FrmGame::tmrQNumber_Timer() {
    const auto n = lblr.number();
    if (n >= kFirstQuestion && n < kFirstQuestionOfRound2) {
        lblRound.show();
        lblQNumber.show();
        lblQNumber.set_caption("1");
    }
    if (n >= kFirstQuestionOfRound2 && n < kFinalQuestion && state_is(state::Question)) {
        if (back_color() == kRound1Color) {
            set_back_color(kRound2Color);
        }
        if (lblQNumber.number() == 1) {
            lblQNumber.set_caption("2");
        }
    }
    if (n == kFinalQuestion) {
        lblRound.hide();
        lblQNumber.hide();
        if (state_is(state::Question) && back_color() == kRound2Color) {
            set_back_color(kFinalColor);
        }
    }
    announce_game_over();
}

}  // namespace qf
