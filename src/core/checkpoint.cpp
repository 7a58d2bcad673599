/*
 * Reacts to changes of the checkpoint label by rearranging the board, and routes key presses by
 * state. On CTopic it hides the question display, draws which player picks, shows the three topic
 * slots, then draws the next question. On Question it shows either the four-choice board or the
 * gibberish sentence; for the final question it instead clears the used marks, draws a subject and
 * starts tmrPost. Form_KeyPress hands each key to the handler for the current state.
 */
#include "core/game.h"

namespace qf {

void FrmGame::lblCheckpoint_Change() {
    if (state_is(state::CTopic)) {
        lblTimer.hide();
        lblQuestion.hide();
        lblChoice1.hide();
        lblChoice2.hide();
        lblChoice3.hide();
        lblChoice4.hide();
        lblFor.hide();
        lblValue.hide();
        // The draw is made whatever the number of players.
        const std::int16_t pick = game_.draw(intPlayers);
        // Two players sit on the left and right plates.
        const Label* named = intPlayers == 2   ? name_plate(pick == 2 ? 3 : pick)
                             : intPlayers == 3 ? name_plate(pick)
                                               : nullptr;
        // With one player no name is used. For player counts other than 1 to 3, named is null and
        // lblAPlayer keeps its earlier caption, but it is still shown.
        if (intPlayers == 1) {
            lblAPlayer.set_caption("Choose a topic");
        } else if (named != nullptr) {
            // With two players, a draw of 2 names plate 3, so the prompt reads as plate 3's
            // caption followed by ", choose a topic".
            std::string prompt = named->caption();
            prompt.append(", choose a topic");
            lblAPlayer.set_caption(prompt);
        }
        lblAPlayer.show();
        lblQuestion.hide();
        lbl1.show();
        lbl2.show();
        lbl3.show();
        lblTopic1.show();
        lblTopic2.show();
        lblTopic3.show();
        lbl4.hide();
    }
    if (state_is(state::Topic)) {
        lblAPlayer.hide();
    }
    // This check runs after the display changes above. draw_question advances lblr and sets
    // intQuestion, which the following tmrQList ticks load.
    if (state_is(state::CTopic)) {
        draw_question();
    }
    if (state_is(state::Question)) {
        // Questions before the final show either the four-choice board or, for gibberish ids, only
        // the sentence and its value.
        if (lblr.number() != kFinalQuestion) {
            lblTopic1.hide();
            lblTopic2.hide();
            lblTopic3.hide();
            lblQuestion.set_caption(strQuestion);
            if (!is_gibberish_id(intQuestion)) {
                lbl1.show();
                lbl2.show();
                lbl3.show();
                lbl4.show();
                lblChoice1.set_caption(strChoice1);
                lblChoice2.set_caption(strChoice2);
                lblChoice3.set_caption(strChoice3);
                lblChoice4.set_caption(strChoice4);
                for (int n = 1; n <= 4; ++n) {
                    // Every choice is reset to yellow, replacing any colour left from an earlier
                    // question.
                    choice(n)->set_back_color(kChoiceYellow);
                }
                for (int n = 1; n <= 4; ++n) {
                    choice(n)->show();
                }
                // The reading countdown; tmrTimer starts when the board comes back.
                lblTimer.set_number(kReadingSeconds);
                lblTimer.show();
                lblFor.show();
                lblValue.show();
                lblQuestion.show();
            } else {
                // The round indicator may not have turned yet, so the round comes from the question number.
                lblValue.set_number(lblr.number() >= kFirstQuestionOfRound2 ? 2 * intValue : intValue);
                // Its run-down starts when the board comes back, as every question's countdown does.
                lblTimer.set_caption("30");
                lbl1.hide();
                lbl2.hide();
                lbl3.hide();
                lbl4.hide();
                lblFor.show();
                lblValue.show();
                lblQuestion.show();
            }
        } else {
            // The loader must not load an item over the used marks written next.
            intQuestion = 0;
            for (std::string* mark : {&strChoice1, &strChoice2, &strChoice3, &strChoice4, &strAnswer}) {
                mark->assign(1, '0');
            }
            intUsed6 = intUsed7 = intUsed8 = intUsed9 = 0;
            caught_subjects = 0;
            intValue = 0;
            lblQNumber.set_caption("0");
            lblTimer.set_caption("0");
            lblValue.set_caption("0");
            for (Label* l :
                 {&lblRound, &lblQNumber, &lblTimer, &lblFor, &lblValue, &lblAPlayer, &lblQuestion, &lbl1, &lbl2, &lbl3,
                  &lbl4, &lblChoice1, &lblChoice2, &lblChoice3, &lblChoice4, &lblTopic1, &lblTopic2, &lblTopic3}) {
                l->hide();
            }
            // intSubject is drawn from 1 to 9, matching the loader's range check that sets
            // lblVesk's caption from the subject description.
            intSubject = game_.draw(9);
            lblVesk.show();
            // From here tmrPost runs the final question, with the board blank apart from lblVesk.
            tmrPost.start();
        }
    }
}

void FrmGame::Form_KeyPress(char16_t key) {
    // Game::end throws ProgramEnded, so no state handler below runs for Escape.
    if (key == kKeyEscape) {
        game_.end();
    }
    // The state checks are separate ifs in a fixed order, so a handler that moves the state on can
    // let a later check act on the same key.
    if (state_is(state::PNumber)) {
        count_key(key);
    }
    if (state_is(state::CTopic1)) {
        choose_topic(key);
    }
    if (state_is(state::Answer)) {
        answer(key);
    }
    if (state_is(state::Question)) {
        // The final question routes keys to final_buzz rather than buzz.
        if (lblr.number() != kFinalQuestion) {
            buzz(key);
        } else {
            final_buzz(key);
        }
    }
}

}  // namespace qf
