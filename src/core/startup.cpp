/*
 * Sets the board up as it loads: it seeds the random source, resets the counts, players and picks,
 * draws two different picks, and opens at the player-count prompt with the input hidden. Unloading
 * the board ends the game.
 */
#include "core/game.h"

namespace qf {

void FrmGame::Form_Load() {
    game_.platform.randomize();
    intQuestionCount = 36;
    intGibberishCount = 6;
    intCategoryCount = 3;
    lblr.set_caption("0");
    intPickA = game_.draw(intQuestionCount);
    // Draws again until the second pick differs from the first, so the two picks are always
    // distinct.
    do {
        intPickB = game_.draw(intQuestionCount);
    } while (intPickB == intPickA);
    intPlayers = 0;
    intPlayer = 0;
    for (auto& pick : intPickQ) {
        pick = 0;
    }
    set_state(state::PNumber);
    txtInput.hide();
    lblPNumber.set_caption("How many players will we have today?");
    lbl1P.set_caption("1");
    lbl2P.set_caption("2");
    lbl3P.set_caption("3");
    lblQ.set_caption("0");
    lblB.set_caption("0");
    lblP.set_caption("0");
    // The name prompts wait off the board for their slides.
    lblName1.set_left(4200);
    lblName1.set_top(-500);
    lblName2.set_left(-1250);
    lblName2.set_top(1950);
    lblName3.set_left(9600);
    lblName3.set_top(1950);
}

void FrmGame::Form_Unload() { game_.end(); }

}  // namespace qf
