#pragma once

// frmBlack, the interstitial screen: the welcome scroll and the cards that
// announce each question, then the hand-back to the board.

#include <cstdint>

#include "ui/controls.h"

namespace qf {

struct Game;

class FrmBlack : public Screen {
public:
    explicit FrmBlack(Game& game);

    Label lblWelcome, lblQuestion, lblQNumber;
    Timer tmrIntro, tmrQuestion, tmrQNumber, tmrWait, tmrGibberish;

    std::int16_t intPhase = 0;

    void Form_GotFocus();
    void Form_KeyPress(char16_t key);
    void tmrIntro_Timer();
    void tmrQuestion_Timer();
    void tmrQNumber_Timer();
    void tmrWait_Timer();
    void tmrGibberish_Timer();

private:
    // The board comes back and this screen goes.
    void hand_back();

    Game& game_;
};

}  // namespace qf
