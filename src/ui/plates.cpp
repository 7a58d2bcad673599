#include "core/game.h"

namespace qf {

void FrmGame::lblQ_Change() { tmrMonColor.start(); }
void FrmGame::lblB_Change() { tmrMonColor.start(); }
void FrmGame::lblP_Change() { tmrMonColor.start(); }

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
    if (n > 0 && n <= 7) {
        lblRound.show();
        lblQNumber.show();
        lblQNumber.set_caption("1");
    }
    if (n > 7 && n <= 14 && state_is(state::Question)) {
        if (back_color() == kRound1Color) {
            set_back_color(kRound2Color);
        }
        if (lblQNumber.number() == 1) {
            lblQNumber.set_caption("2");
        }
    }
    if (n == 15) {
        lblRound.hide();
        lblQNumber.hide();
        if (state_is(state::Question) && back_color() == kRound2Color) {
            set_back_color(kFinalColor);
        }
    }
}

}  // namespace qf
