/*
 * Drives the board's loader one millisecond tick at a time and compares everything it may write
 * before and after the tick. The tests cover copying a multiple-choice or gibberish item named by
 * intQuestion and ignoring ids that name no item. They cover restoring loaded values on the next
 * tick and writing back a question number above fifteen. They also cover category and subject
 * descriptions, and the opening draws offered while names are entered. Most tests start from a
 * fresh board and set only the fields the case needs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/banks.h"
#include "support/scenario.h"

namespace qf {
namespace {

using testing::drawing;

// Everything the loader may write, one "name=value" line each, so that a
// failed comparison names what changed.
std::vector<std::string> loader_outputs(const FrmGame& b) {
    std::vector<std::string> out;
    // Captures out by reference. The order of the add calls fixes the order of the lines, so two
    // snapshots compare field by field.
    const auto add = [&](std::string_view name, const std::string& value) {
        out.push_back(std::string(name) + "=" + value);
    };
    add("strTopic", b.strTopic);
    add("strQuestion", b.strQuestion);
    add("strChoice1", b.strChoice1);
    add("strChoice2", b.strChoice2);
    add("strChoice3", b.strChoice3);
    add("strChoice4", b.strChoice4);
    add("strAnswer", b.strAnswer);
    add("strClue1", b.strClue1);
    add("strClue2", b.strClue2);
    add("strClue3", b.strClue3);
    add("intValue", std::to_string(b.intValue));
    add("intQuestion", std::to_string(b.intQuestion));
    add("intCategory", std::to_string(b.intCategory));
    add("intPickA", std::to_string(b.intPickA));
    add("intSlot1", std::to_string(b.intSlot1));
    add("intSlot2", std::to_string(b.intSlot2));
    add("intSlot3", std::to_string(b.intSlot3));
    // Each label supplies its own name, so a line reads, for example, "lblVesk=FOOLISH COURTIER".
    for (const Label* l :
         {&b.lblCheckpoint, &b.lblr, &b.lblG, &b.lblValue, &b.lblVesk, &b.lblTopic1, &b.lblTopic2, &b.lblTopic3,
          &b.lblCA, &b.lblCB, &b.lblCC, &b.lblCD, &b.lblCE, &b.lblCF, &b.lblCG, &b.lblCH, &b.lblCI}) {
        add(l->name(), l->caption());
    }
    return out;
}

// The nine lblC labels in order; a loaded category fills them with its names, and the category
// test expects nine empty strings when none loads.
std::vector<std::string> final_names(const FrmGame& b) {
    std::vector<std::string> names;
    for (const Label* l : {&b.lblCA, &b.lblCB, &b.lblCC, &b.lblCD, &b.lblCE, &b.lblCF, &b.lblCG, &b.lblCH, &b.lblCI}) {
        names.push_back(l->caption());
    }
    return names;
}

// A fresh board in "PNumber" at question 0. Until 5 ms have passed only the
// loader ticks, and at question 0 the round indicator leaves lblQNumber alone.
class Loader : public ::testing::Test {
protected:
    void tick() { pump.advance(1); }

    HeadlessPump pump;
    // pump is declared before b, so the pump is constructed and started before the board reference
    // is taken from it.
    FrmGame& b = (pump.start(), pump.board());
};

TEST_F(Loader, ATickAtStartChangesNothing) {
    ASSERT_EQ(b.lblCheckpoint.caption(), state::PNumber.name);
    ASSERT_EQ(b.intQuestion, 0);
    ASSERT_EQ(b.intCategory, 0);
    ASSERT_EQ(b.lblQNumber.caption(), "0");
    // With intQuestion and intCategory both 0, a tick must not write any of the collected fields.
    const auto before = loader_outputs(b);
    tick();
    EXPECT_EQ(loader_outputs(b), before);
}

TEST(LoaderItems, CopiesTheNamedItemAndShowsAMultipleChoiceValueDoubledOnlyOnTheDisplayInRoundTwo) {
    struct Case {
        std::int16_t id;
        const char* round;
        const char* topic;
        const char* answer;
        std::int16_t value;
        const char* shown;
    };
    // A gibberish value is not the loader's to show: the prior "1234" stays.
    for (const auto& c :
         {Case{12, "1", "Showmanship", "3", 1000, "1000"}, Case{12, "2", "Showmanship", "3", 1000, "2000"},
          Case{15, "2", "The Great Ones", "3", 4000, "8000"},
          Case{1003, "1", "His omen was a lie", "frailty, thy name is woman! (Hamlet - 1.2.150)", 5000, "1234"},
          Case{1003, "2", "His omen was a lie", "frailty, thy name is woman! (Hamlet - 1.2.150)", 5000, "1234"}}) {
        SCOPED_TRACE(::testing::Message() << "id " << c.id << ", round " << c.round);
        HeadlessPump pump;
        pump.start();
        FrmGame& b = pump.board();
        // The loader reads lblQNumber as the round. "2" doubles only the shown value: 1000 becomes
        // "2000" and 4000 becomes "8000", while intValue keeps the item's value.
        b.lblQNumber.set_caption(c.round);
        // Seeded so that a case where the loader leaves lblValue alone shows up as "1234".
        b.lblValue.set_caption("1234");
        b.intQuestion = c.id;
        pump.advance(1);

        EXPECT_EQ(b.strTopic, c.topic);
        EXPECT_EQ(b.strAnswer, c.answer);
        EXPECT_EQ(b.intValue, c.value);
        EXPECT_EQ(b.lblValue.caption(), c.shown);
        const std::vector<std::string> choices{b.strChoice1, b.strChoice2, b.strChoice3, b.strChoice4};
        // An id that the multiple-choice bank lacks must be a gibberish item. That item's accepted
        // answers fill the four choice strings and set the lblG flag to "1".
        if (const auto* item = content::find_multiple_choice(c.id)) {
            EXPECT_EQ(b.strQuestion, item->question);
            EXPECT_EQ(choices, std::vector<std::string>(item->choices.begin(), item->choices.end()));
            EXPECT_EQ(b.lblG.caption(), "0");
            EXPECT_EQ(b.strClue1 + b.strClue2 + b.strClue3, "");
        } else {
            const auto* gibberish = content::find_gibberish(c.id);
            ASSERT_NE(gibberish, nullptr);
            EXPECT_EQ(b.strQuestion, gibberish->sentence);
            EXPECT_EQ(choices, std::vector<std::string>(gibberish->accepted.begin(), gibberish->accepted.end()));
            EXPECT_EQ(b.lblG.caption(), "1");
            EXPECT_EQ((std::vector<std::string>{b.strClue1, b.strClue2, b.strClue3}),
                      (std::vector<std::string>{"Someone has just re-married", "Sensing frustration",
                                                "Hamlet feels Gertrude is too frail"}));
        }
    }
}

TEST_F(Loader, LoadsNothingForAnIdThatNamesNoItem) {
    b.lblQNumber.set_caption("1");
    b.intQuestion = 12;
    tick();
    ASSERT_EQ(b.strTopic, "Showmanship");
    // Each id must leave every output as it was, including the Showmanship item loaded just
    // before.
    for (std::int16_t id : {0, -1, 37, 999, 1000, 1007, 2000}) {
        b.intQuestion = id;
        const auto before = loader_outputs(b);
        tick();
        EXPECT_EQ(loader_outputs(b), before) << "id " << id;
    }
}

TEST_F(Loader, LeavesTheGibberishCluesInPlaceWhenAMultipleChoiceItemFollows) {
    b.intQuestion = 1003;
    tick();
    b.intQuestion = 7;
    tick();
    // These are id 7's topic, value and answer. The clues come from 1003, which the
    // multiple-choice load did not clear.
    EXPECT_EQ(b.strTopic, "PPPPLLLLEEEEEAAAASSSSEEEE!!!!");
    EXPECT_EQ(b.intValue, 2000);
    EXPECT_EQ(b.strAnswer, "3");
    EXPECT_EQ(b.strClue1, "Someone has just re-married");
    EXPECT_EQ(b.strClue2, "Sensing frustration");
    EXPECT_EQ(b.strClue3, "Hamlet feels Gertrude is too frail");
}

TEST(LoaderItems, RestoresWhatAnotherHandlerOverwroteOnTheNextTickWhileTheIdNamesAnItem) {
    // One id from each bank; 12 loads from the multiple-choice bank and 1003 from the gibberish
    // bank, as the first item test shows.
    for (std::int16_t id : {12, 1003}) {
        SCOPED_TRACE(::testing::Message() << "id " << id);
        HeadlessPump pump;
        pump.start();
        FrmGame& b = pump.board();
        b.lblQNumber.set_caption("1");
        b.intQuestion = id;
        pump.advance(1);
        const auto loaded = loader_outputs(b);

        for (std::string* s :
             {&b.strTopic, &b.strQuestion, &b.strChoice1, &b.strChoice2, &b.strChoice3, &b.strChoice4, &b.strAnswer}) {
            s->assign("scribbled");
        }
        b.intValue = 1;
        if (id > 1000) {
            // Clues and the flag belong to a gibberish item only.
            b.strClue2 = "scribbled";
            b.lblG.set_caption("0");
        } else {
            // For a multiple-choice item the shown value is the loader's, so scribbling it must be
            // undone as well.
            b.lblValue.set_caption("1");
        }
        pump.advance(1);
        // A single tick puts back every collected field.
        EXPECT_EQ(loader_outputs(b), loaded);
    }
}

TEST_F(Loader, WritesAQuestionNumberAboveFifteenBackBeforeAnythingElseInTheTick) {
    // set_state(CTopic) counts lblr from 15 to 16, as the assertion below checks.
    b.lblr.set_caption("15");
    b.set_state(state::CTopic);
    ASSERT_EQ(b.lblr.caption(), "16");
    b.intQuestion = 0;
    // The tick that writes 15 back also counts intQuestion from 0 to 1. It then takes intCategory
    // 3 from this clue and places that category in slot 1.
    b.strClue1 = "3";
    tick();
    // The same tick already counts and places the first final category.
    EXPECT_EQ(b.lblr.caption(), "15");
    EXPECT_EQ(b.intQuestion, 1);
    EXPECT_EQ(b.intCategory, 3);
    EXPECT_EQ(b.lblTopic1.caption(), "Famous Quotations");
    EXPECT_EQ(b.intSlot1, 3);
}

TEST_F(Loader, LoadsNoItemWhileTheFinalCategoriesAreCountedEvenIfTheIdNamesOne) {
    b.lblr.set_caption("14");
    // Scripts the random draws consumed from here on, so the counted categories are the same on
    // every run.
    pump.script_random({0.5f, drawing(1, 3), drawing(2, 3), drawing(3, 3)});
    b.set_state(state::CTopic);
    ASSERT_EQ(b.lblr.caption(), "15");
    b.intQuestion = 12;
    b.lblQNumber.set_caption("1");
    const auto before = loader_outputs(b);
    tick();
    // Question 12 is counted on to 13 instead of being loaded. Only intQuestion and intCategory
    // may differ, so they are erased from both snapshots before comparing.
    EXPECT_EQ(b.intQuestion, 13);
    EXPECT_EQ(b.intCategory, 0);
    auto after = loader_outputs(b);
    auto expected = before;
    for (auto* lines : {&after, &expected}) {
        std::erase_if(*lines, [](const std::string& line) {
            return line.starts_with("intQuestion=") || line.starts_with("intCategory=");
        });
    }
    EXPECT_EQ(after, expected);
}

TEST(LoaderCategories, WritesTheCategoryAndTheDescriptionOfAValidSubjectOnly) {
    struct Case {
        std::int16_t category;
        std::int16_t subject;
        const char* title;        // nullptr: no category is loaded
        const char* description;  // nullptr: lblVesk and intPickA stay as they were
    };
    const std::vector<std::string> minor{"Yorick",    "King of Norway", "Guildenstern", "Osric",      "Reynaldo",
                                         "Francisco", "Voltimand",      "Bernardo",     "Gravedigger"};
    // Among these subjects only 4 gets a description; 0, 10 and -1 get none, while category 2
    // still loads its title and names. Categories 0 and 4 load nothing at all.
    for (const auto& c : {Case{2, 0, "Minor Characters", nullptr}, Case{2, 4, "Minor Characters", "FOOLISH COURTIER"},
                          Case{2, 10, "Minor Characters", nullptr}, Case{2, -1, "Minor Characters", nullptr},
                          Case{0, 4, nullptr, nullptr}, Case{4, 4, nullptr, nullptr}}) {
        SCOPED_TRACE(::testing::Message() << "category " << c.category << ", subject " << c.subject);
        HeadlessPump pump;
        pump.start();
        FrmGame& b = pump.board();
        b.lblVesk.set_caption("before");
        const auto pick_before = b.intPickA;
        b.intCategory = c.category;
        b.intSubject = c.subject;
        pump.advance(1);

        EXPECT_EQ(b.strTopic, c.title ? c.title : "");
        EXPECT_EQ(final_names(b), c.title ? minor : std::vector<std::string>(9));
        EXPECT_EQ(b.lblVesk.caption(), c.description ? c.description : "before");
        // intPickA follows the subject only when a description is written.
        EXPECT_EQ(b.intPickA, c.description ? c.subject : pick_before);
    }
}

// A changed subject takes effect within the next tick: 9 gives its own description and moves
// intPickA.
TEST_F(Loader, MakesTheDescriptionFollowTheSubjectWithinOneTick) {
    b.intCategory = 2;
    b.intSubject = 4;
    tick();
    ASSERT_EQ(b.lblVesk.caption(), "FOOLISH COURTIER");
    b.intSubject = 9;
    tick();
    EXPECT_EQ(b.lblVesk.caption(), "GALLOWS OVER CHURCH");
    EXPECT_EQ(b.intPickA, 9);
}

// These four state changes bring lblr from 14 to 15, as the assertion below checks.
TEST_F(Loader, NeverWritesTheValueAtQuestionFifteen) {
    b.lblr.set_caption("14");
    b.set_state(state::CTopic);
    b.set_state(state::CTopic1);
    b.set_state(state::Topic);
    b.set_state(state::Question);
    ASSERT_EQ(b.lblr.caption(), "15");
    b.lblValue.set_caption("3");  // the final round's ticker index
    // Neither id, in either round, may overwrite the ticker index.
    for (std::int16_t id : {12, 15}) {
        for (const char* round : {"1", "2"}) {
            b.intQuestion = id;
            b.lblQNumber.set_caption(round);
            tick();
            EXPECT_EQ(b.lblValue.caption(), "3") << "id " << id << ", round " << round;
        }
    }
}

// Draws 7 and 12 become the question ids offered in slots 1 and 2. Name entry holds slot 1, Intro
// fills slot 2 and keeps slot 1, and all three topic labels stay hidden throughout.
TEST(LoaderOpening, OffersTheOpeningDrawsInTheFirstTwoSlotsWhileNamesAreTypedAndTheWelcomeRuns) {
    HeadlessPump pump;
    pump.script_random({drawing(7, 36), drawing(12, 36)});
    pump.start();
    FrmGame& b = pump.board();
    pump.press(U'2');
    ASSERT_EQ(b.lblCheckpoint.caption(), state::Name.name);
    pump.advance(1);
    EXPECT_EQ(b.intQuestion, 7);
    EXPECT_EQ(b.lblTopic1.caption(), "PPPPLLLLEEEEEAAAASSSSEEEE!!!!");
    EXPECT_EQ(b.intSlot1, 7);
    // Re-asserted on every tick of the state.
    b.intQuestion = 30;
    pump.advance(1);
    EXPECT_EQ(b.intQuestion, 7);

    // Entering Intro moves the offer to the second draw without disturbing the first slot.
    b.set_state(state::Intro);
    pump.advance(1);
    EXPECT_EQ(b.intQuestion, 12);
    EXPECT_EQ(b.lblTopic2.caption(), "Showmanship");
    EXPECT_EQ(b.intSlot2, 12);
    EXPECT_EQ(b.lblTopic1.caption(), "PPPPLLLLEEEEEAAAASSSSEEEE!!!!");
    EXPECT_EQ(b.intSlot1, 7);
    for (const Label* topic : {&b.lblTopic1, &b.lblTopic2, &b.lblTopic3}) {
        EXPECT_FALSE(topic->visible()) << topic->name();
    }
}

}  // namespace
}  // namespace qf
