/*
 * Draws question numbers and items, and moves topics through the board's three slots.
 * draw_question runs on entry into CTopic: it advances lblr and then draws either three distinct
 * final categories, a gibberish id or an unused multiple-choice id. The loader's ticks then call
 * count_final_categories, place_final_category and convey_topics to fill the slots. choose_topic
 * takes the player's 1, 2 or 3 key and shifts the remaining slots up.
 */
#include <algorithm>
#include <charconv>

#include "core/game.h"

namespace qf {

namespace {

std::string as_text(std::int16_t n) { return std::to_string(n); }

// from_chars leaves n at 0 when the text does not begin with a number, so such a clue yields
// category 0.
std::int16_t as_int(const std::string& text) {
    std::int16_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

}  // namespace

// Entry into "CTopic": the next question number, and its content drawn so
// that no multiple-choice item comes twice in a game.
void FrmGame::draw_question() {
    // Each entry increments lblr, so the question number counts this game's CTopic entries.
    const auto n = static_cast<int>(lblr.number() + 1);
    lblr.set_number(n);
    lblG.set_caption("0");
    if (n == kFinalQuestion) {
        // Three distinct category numbers are stored as text in the clue strings, each redrawn
        // until it differs from the earlier ones. intCategoryCount must be at least 3, or the
        // loops never end.
        strClue1 = as_text(game_.draw(intCategoryCount));
        do {
            strClue2 = as_text(game_.draw(intCategoryCount));
        } while (strClue2 == strClue1);
        do {
            strClue3 = as_text(game_.draw(intCategoryCount));
        } while (strClue3 == strClue2 || strClue3 == strClue1);
        lblG.set_caption("2");
        // Starting intQuestion at 0 lets count_final_categories step it through 1, 2, 3 and 4 on
        // the following ticks.
        intQuestion = 0;
        return;
    }
    if (draws_gibberish(n)) {
        std::int16_t pick = 0;
        do {
            pick = static_cast<std::int16_t>(kGibberishIdBase + game_.draw(intGibberishCount));
        } while (n == kGibberishQuestionOfRound2 && pick == intPickQ[kGibberishQuestionOfRound1]);
        intPickQ[n] = pick;
        intQuestion = pick;
        return;
    }
    // Outside the question range nothing is drawn, and intQuestion keeps its previous value.
    if (n < kFirstQuestion || n > kFinalQuestion) {
        return;
    }
    // Every earlier multiple-choice draw of this game is excluded; the
    // gibberish draws lie in another range anyway.
    const auto taken = [&](std::int16_t id) {
        // The search covers intPickA, intPickB and intPickQ[1] to intPickQ[n - 1], which are the
        // earlier picks of this game. intQuestionCount must exceed the number of taken ids, or the
        // loop never ends.
        return id == intPickA || id == intPickB || std::find(intPickQ + 1, intPickQ + n, id) != intPickQ + n;
    };
    std::int16_t pick = 0;
    do {
        pick = game_.draw(intQuestionCount);
    } while (taken(pick));
    intPickQ[n] = pick;
    intQuestion = pick;
}

void FrmGame::count_final_categories() {
    // Each final CTopic tick advances intQuestion: values 1 to 3 take their category from a clue,
    // and from 4 on intCategory is 0, so the loader stops rewriting the topic.
    ++intQuestion;
    switch (intQuestion) {
        case 1: intCategory = as_int(strClue1); break;
        case 2: intCategory = as_int(strClue2); break;
        case 3: intCategory = as_int(strClue3); break;
        default:
            if (intQuestion > 3) {
                intCategory = 0;
            }
            break;
    }
}

// Ticks 1 to 3 each fill one slot with the title the loader just copied, and tick 4 moves to
// CTopic1 to wait for a key.
void FrmGame::place_final_category() {
    switch (intQuestion) {
        case 1:
            lblTopic1.set_caption(strTopic);
            intSlot1 = intCategory;
            break;
        case 2:
            lblTopic2.set_caption(strTopic);
            intSlot2 = intCategory;
            break;
        case 3:
            lblTopic3.set_caption(strTopic);
            intSlot3 = intCategory;
            break;
        case 4: set_state(state::CTopic1); break;
        default: break;
    }
}

void FrmGame::convey_topics() {
    if (state_is(state::Name)) {
        lblTopic1.set_caption(strTopic);
        intSlot1 = intPickA;
    }
    if (state_is(state::Intro)) {
        lblTopic2.set_caption(strTopic);
        intSlot2 = intPickB;
    }
    // Before the final question, one CTopic tick puts the drawn item in slot 3 and moves straight
    // to CTopic1.
    if (state_is(state::CTopic) && lblr.number() < kFinalQuestion) {
        lblTopic3.set_caption(strTopic);
        intSlot3 = intQuestion;
        set_state(state::CTopic1);
    }
}

void FrmGame::choose_topic(char16_t key) {
    if (key != u'1' && key != u'2' && key != u'3') {
        return;
    }
    const std::int16_t chosen = key == u'1' ? intSlot1 : key == u'2' ? intSlot2 : intSlot3;
    (lblr.number() == kFinalQuestion ? intCategory : intQuestion) = chosen;
    // The slots below the chosen one move up; slot 3 waits for the next draw.
    if (key == u'1') {
        // For example, with slots A, B, C: key 1 leaves B, C, C, key 2 leaves A, C, C, and key 3
        // leaves all three as they were.
        intSlot1 = intSlot2;
        lblTopic1.set_caption(lblTopic2.caption());
    }
    if (key == u'1' || key == u'2') {
        intSlot2 = intSlot3;
        lblTopic2.set_caption(lblTopic3.caption());
    }
    set_state(state::Topic);
    // Hiding the board and showing frmBlack makes frmBlack the screen that
    // HeadlessPump::active_screen reports.
    hide();
    game_.frmBlack.show();
    if (!is_gibberish_id(intQuestion)) {
        lblG.set_caption("0");
    }
}

}  // namespace qf
