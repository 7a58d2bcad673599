/*
 * On each tmrQList tick, copies the current question's content from the served banks into the
 * board's strings and places topics on the board. The tick clamps the question number and picks
 * the id from the state. It then loads a multiple-choice or gibberish item, or during the final
 * question's topic draw steps through the final categories. After that it writes a category's
 * title and subjects, places a final category, sets the value label for rounds 1 and 2, and calls
 * convey_topics last.
 */
#include "content/banks.h"
#include "core/game.h"

namespace qf {

namespace {

// The record is re-copied on every tick; skipping equal texts keeps the
// millisecond poll from touching memory it does not need to.
void copy(std::string& to, std::string_view from) {
    if (to != from) {
        to.assign(from);
    }
}

}  // namespace

void FrmGame::tmrQList_Timer() {
    // Clamping keeps the number from running past kFinalQuestion, so the final-question tests
    // below still match.
    if (lblr.number() > kFinalQuestion) {
        lblr.set_number(kFinalQuestion);
    }
    // Nothing later in the tick writes the question number.
    const auto question = lblr.number();
    // In the Name and Intro states the id comes from intPickA and intPickB; convey_topics then
    // puts those topics in slots 1 and 2.
    if (state_is(state::Name)) {
        intQuestion = intPickA;
    }
    if (state_is(state::Intro)) {
        intQuestion = intPickB;
    }

    // During the final question's CTopic no item is loaded. count_final_categories instead
    // advances intQuestion and sets intCategory from the clue strings.
    const bool final_topics = question == kFinalQuestion && state_is(state::CTopic);
    if (final_topics) {
        count_final_categories();
    } else if (const auto* item = content::find_multiple_choice(intQuestion)) {
        copy(strTopic, item->topic);
        copy(strQuestion, item->question);
        copy(strChoice1, item->choices[0]);
        copy(strChoice2, item->choices[1]);
        copy(strChoice3, item->choices[2]);
        copy(strChoice4, item->choices[3]);
        // correct runs 1 to 4, so '0' + correct is one digit character; for correct 3, strAnswer
        // becomes "3".
        const char answer[] = {static_cast<char>('0' + item->correct), '\0'};
        copy(strAnswer, answer);
        intValue = item->value;
    } else if (const auto* gibberish = content::find_gibberish(intQuestion)) {
        copy(strTopic, gibberish->topic);
        copy(strQuestion, gibberish->sentence);
        copy(strChoice1, gibberish->accepted[0]);
        copy(strChoice2, gibberish->accepted[1]);
        copy(strChoice3, gibberish->accepted[2]);
        copy(strChoice4, gibberish->accepted[3]);
        copy(strAnswer, gibberish->display);
        intValue = gibberish->value;
        copy(strClue1, gibberish->clues[0]);
        copy(strClue2, gibberish->clues[1]);
        copy(strClue3, gibberish->clues[2]);
        lblG.set_caption("1");
    }

    // An intCategory with no matching category writes nothing. When one matches, its title
    // replaces strTopic even if an item was loaded just above.
    if (const auto* category = content::find_category(intCategory)) {
        copy(strTopic, category->title);
        for (int k = 1; k <= 9; ++k) {
            subject_name(k)->set_caption(category->subjects[static_cast<std::size_t>(k - 1)].name);
        }
        // The 1 to 9 check keeps intSubject - 1 inside the nine-entry array, so an intSubject of 0
        // skips the description.
        if (intSubject >= 1 && intSubject <= 9) {
            lblVesk.set_caption(category->subjects[static_cast<std::size_t>(intSubject - 1)].description);
            intPickA = intSubject;
        }
    }

    if (question == kFinalQuestion && state_is(state::CTopic)) {
        place_final_category();
    }

    // Round 1 shows the item's value and round 2 twice it; for example, 300 becomes 600. Gibberish
    // and final questions get their values in checkpoint.cpp instead.
    if (!is_gibberish_id(intQuestion) && question < kFinalQuestion) {
        const auto round = lblQNumber.number();
        if (round == 1) {
            lblValue.set_number(intValue);
        } else if (round == 2) {
            lblValue.set_number(static_cast<std::int16_t>(2 * intValue));
        }
    }

    convey_topics();
}

}  // namespace qf
