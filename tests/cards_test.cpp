/*
 * Plays a headless game through the cards shown on the black form while the board is hidden: the
 * welcome scroll, round and question cards, the gibberish card and the final-round announcement.
 * Tests check captions, label positions, colours and the board's checkpoint caption at exact
 * elapsed milliseconds. The fixture wraps the checkpoint label's change handler so every state
 * name written is kept in order, and a test can compare the whole sequence. Helpers bring a game
 * to the first topic choice or to a later question; a key press then chooses a slot and
 * pump.advance moves the clock.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/banks.h"
#include "support/scenario.h"

namespace qf {
namespace {

using testing::seat_players;

class Cards : public ::testing::Test {
protected:
    // Every state written, in order, without changing what the writes do.
    void SetUp() override {
        // The old handler is captured by value before the member is replaced, so the new lambda
        // can call it without calling itself.
        auto handler = b.lblCheckpoint.on_change;
        b.lblCheckpoint.on_change = [this, handler] {
            // Recording first and then running the saved handler keeps whatever the board does on
            // a state change; states therefore starts with the Name state written while players
            // are seated.
            states.push_back(b.lblCheckpoint.caption());
            handler();
        };
    }

    // Sits two players down and lets the welcome scroll run out.
    void welcome() {
        seat_players(pump, {"Ann", "Bob"});
        // 1780 ms is the whole welcome traced in the first test: 370+10+220+10+160 ms of scroll,
        // 10 more to CTopic, 1 to CTopic1, then 999 until the board shows again.
        pump.advance(1780);
        ASSERT_TRUE(b.visible());
        ASSERT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
    }

    // Runs the cards after a topic choice until the board is back.
    void until_board_is_back() {
        testing::wait_for_question(pump);
        ASSERT_TRUE(b.visible());
    }

    // Plays on to question n with its topics offered.
    void reach_question(int n) {
        testing::play_to(pump, n);
        ASSERT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
    }

    HeadlessPump pump;
    // pump is declared first, so it is constructed before this comma expression starts the game
    // and takes the board; k is initialised after the start.
    FrmGame& b = (pump.start(), pump.board());
    FrmBlack& k = pump.black();
    // Filled by the wrapped handler from SetUp on, and compared whole against testing::names_of
    // lists.
    std::vector<std::string> states;
};

TEST_F(Cards, TheWelcomeFallsRisesSettlesAndHandsOverOneSecondLater) {
    seat_players(pump, {"Ann", "Bob"});
    // Seating the players brings up the black form with the welcome label at top -700.
    ASSERT_TRUE(k.visible());
    EXPECT_TRUE(k.lblWelcome.visible());
    EXPECT_EQ(k.lblWelcome.caption(), "Welcome to Quillfray");
    EXPECT_EQ(k.lblWelcome.top(), -700);

    // At 370 ms the label has fallen to 6700; the next 10 ms switch intPhase to 1 and start it
    // rising, 6400 at 380 ms.
    pump.advance(370);
    EXPECT_EQ(k.lblWelcome.top(), 6700);
    pump.advance(10);
    EXPECT_EQ(k.intPhase, 1);
    EXPECT_EQ(k.lblWelcome.top(), 6400);
    // Phase 1 rises to -200 by 600 ms; phase 2 then settles it at 0, and it drops to 3200 by 770
    // ms, where it stays to the end.
    pump.advance(220);
    EXPECT_EQ(k.lblWelcome.top(), -200);
    pump.advance(10);
    EXPECT_EQ(k.intPhase, 2);
    EXPECT_EQ(k.lblWelcome.top(), 0);
    pump.advance(160);
    EXPECT_EQ(k.lblWelcome.top(), 3200);
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Intro.name);

    // At 780 ms the state moves to CTopic, and one tick later the loader has reached CTopic1.
    pump.advance(10);
    EXPECT_EQ(b.lblCheckpoint.caption(), state::CTopic.name);
    pump.advance(1);  // the loader puts the new topic in slot 3
    EXPECT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
    // The board stays hidden through 1779 ms and shows at 1780, 999 ms after CTopic1.
    pump.advance(998);
    EXPECT_FALSE(b.visible());
    pump.advance(1);
    EXPECT_TRUE(b.visible());
    EXPECT_FALSE(k.visible());
    EXPECT_EQ(k.lblWelcome.top(), 3200);

    EXPECT_EQ(states, testing::names_of({state::Name, state::Intro, state::CTopic, state::CTopic1}));
    // lblr holds the question number, 1 here.
    EXPECT_EQ(b.lblr.caption(), "1");
    // Slots 1 and 2 show the two opening draws and slot 3 shows the draw for question 1.
    EXPECT_EQ(b.lblTopic1.caption(), content::find_multiple_choice(b.intPickA)->topic);
    EXPECT_EQ(b.lblTopic2.caption(), content::find_multiple_choice(b.intPickB)->topic);
    EXPECT_EQ(b.lblTopic3.caption(), content::find_multiple_choice(b.intPickQ[1])->topic);
    for (const Label* l : {&b.lblTopic1, &b.lblTopic2, &b.lblTopic3, &b.lbl1, &b.lbl2, &b.lbl3, &b.lblAPlayer}) {
        EXPECT_TRUE(l->visible()) << l->name();
    }
    // Which of the two players is prompted is drawn at random, so either name passes.
    EXPECT_TRUE(b.lblAPlayer.caption() == "Ann, choose a topic" || b.lblAPlayer.caption() == "Bob, choose a topic");
}

TEST_F(Cards, QuestionOneComesAfterARoundCardAndStartsTheCountdownOnTheBoard) {
    welcome();
    // Read before the press, since choosing moves the slots below up.
    const auto chosen = b.intSlot2;
    pump.press(U'2');
    // The press hides the board at once, and the round card for round 1 goes up with a green 1.
    EXPECT_FALSE(b.visible());
    EXPECT_EQ(b.intQuestion, chosen);
    EXPECT_EQ(k.lblQuestion.caption(), "Round");
    EXPECT_EQ(k.lblQNumber.caption(), "1");
    EXPECT_EQ(k.lblQNumber.fore_color(), kGreen);

    pump.advance(120);  // "Round" falls
    EXPECT_EQ(k.lblQuestion.top(), 2600);
    pump.advance(200);  // the number slides in
    EXPECT_EQ(k.lblQNumber.left(), 4100);
    // At 320 ms the state is Topic; the question card follows at 1320.
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Topic.name);

    pump.advance(1000);  // the round card's pause ends: the question card starts
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Question.name);
    EXPECT_EQ(k.lblQuestion.caption(), "Question");
    EXPECT_EQ(k.lblQNumber.caption(), "1");
    // The number starts at left 9600 on the question card and ends at 4200 once the board is back.
    EXPECT_EQ(k.lblQNumber.left(), 9600);
    EXPECT_FALSE(b.visible());
    // The countdown timer stays off until the board returns, so the countdown does not run while
    // the cards play.
    EXPECT_FALSE(b.tmrTimer.enabled());

    until_board_is_back();
    EXPECT_EQ(k.lblQNumber.left(), 4200);
    EXPECT_TRUE(b.tmrTimer.enabled());
    EXPECT_EQ(b.lblQuestion.caption(), content::find_multiple_choice(chosen)->question);
    EXPECT_EQ(b.lblChoice1.caption(), content::find_multiple_choice(chosen)->choices[0]);
    // The countdown starts at 15.
    EXPECT_EQ(b.lblTimer.caption(), "15");
    EXPECT_EQ(b.lblValue.caption(), std::to_string(content::find_multiple_choice(chosen)->value));
    EXPECT_EQ(states, testing::names_of(
                          {state::Name, state::Intro, state::CTopic, state::CTopic1, state::Topic, state::Question}));
}

TEST_F(Cards, AnOrdinaryQuestionCardShowsItsNumberThenHandsBack) {
    welcome();
    reach_question(2);
    // Question 2 has no round card, so the question card goes up first and the board is back at
    // 1320 ms without waiting further.
    pump.press(U'1');
    EXPECT_EQ(k.lblQuestion.caption(), "Question");
    EXPECT_EQ(k.lblQNumber.caption(), "2");
    EXPECT_EQ(k.lblQNumber.fore_color(), kGreen);
    pump.advance(320);
    EXPECT_EQ(k.lblQNumber.left(), 4100);
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Topic.name);
    pump.advance(1000);
    EXPECT_TRUE(b.visible());
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Question.name);
    EXPECT_TRUE(b.tmrTimer.enabled());
}

TEST_F(Cards, QuestionEightHasARedRoundTwoCardAndTheBoardTurnsWhenItIsPutUp) {
    welcome();
    reach_question(8);
    // The board's own number label shows the round, not the question.
    EXPECT_EQ(b.lblQNumber.caption(), "1");
    EXPECT_EQ(b.back_color(), kRound1Color);
    pump.press(U'1');
    EXPECT_EQ(k.lblQuestion.caption(), "Round");
    EXPECT_EQ(k.lblQNumber.caption(), "2");
    EXPECT_EQ(k.lblQNumber.fore_color(), kRed);
    // After the red round card and 1320 ms, the question card shows 8.
    pump.advance(1320);
    EXPECT_EQ(k.lblQuestion.caption(), "Question");
    EXPECT_EQ(k.lblQNumber.caption(), "8");
    // 5 ms after the question card goes up, the board takes the round 2 colour and its round label
    // reads 2.
    pump.advance(5);
    EXPECT_EQ(b.back_color(), kRound2Color);
    EXPECT_EQ(b.lblQNumber.caption(), "2");
    until_board_is_back();
    EXPECT_EQ(k.lblQNumber.left(), 4200);
}

TEST_F(Cards, AGibberishItemGetsItsOwnCardAndTheLabelReadsQuestionAgainAfter) {
    welcome();
    reach_question(3);
    // At question 3, slot 3 holds a gibberish id.
    ASSERT_TRUE(is_gibberish_id(b.intSlot3));
    const auto* item = content::find_gibberish(b.intSlot3);
    EXPECT_EQ(b.lblTopic3.caption(), item->topic);
    pump.press(U'3');
    pump.advance(1320);
    // The gibberish card carries no number; it is up at 1320 ms while the state is still Topic.
    EXPECT_FALSE(k.lblQNumber.visible());
    EXPECT_EQ(k.lblQuestion.caption(), "Gibberish Question");
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Topic.name);
    // The gibberish card keeps the board hidden through 2810 ms and returns it at 2820.
    pump.advance(1490);
    EXPECT_FALSE(b.visible());
    pump.advance(10);
    EXPECT_TRUE(b.visible());
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Question.name);
    EXPECT_EQ(b.lblQuestion.caption(), item->sentence);
    // Every gibberish item is worth 5000.
    EXPECT_EQ(b.lblValue.caption(), "5000");
    EXPECT_TRUE(b.tmrTimer.enabled());
    EXPECT_EQ(k.lblQuestion.caption(), "Question");

    // After the gibberish question the card label has its plain caption again, so question 4 reads
    // Question 4.
    testing::end_question(pump);
    pump.press(U'3');
    EXPECT_EQ(k.lblQuestion.caption(), "Question");
    EXPECT_EQ(k.lblQNumber.caption(), "4");
}

TEST_F(Cards, QuestionFifteenOffersTheCategoriesAndAnnouncesTheFinalRound) {
    welcome();
    reach_question(15);
    // At question 15 the three slots hold the category titles, in any order.
    std::set<std::string> topics{b.lblTopic1.caption(), b.lblTopic2.caption(), b.lblTopic3.caption()};
    EXPECT_EQ(topics, (std::set<std::string>{"Major Characters", "Minor Characters", "Famous Quotations"}));
    EXPECT_FALSE(b.lblRound.visible());
    EXPECT_EQ(b.back_color(), kRound2Color);

    pump.press(U'2');
    EXPECT_EQ(k.lblQuestion.caption(), "Question");
    EXPECT_EQ(k.lblQNumber.caption(), "15");
    // The number gets its own colour here, neither green nor red.
    EXPECT_EQ(k.lblQNumber.fore_color(), 0xFF00FFu);
    pump.advance(1320);
    // The announcement replaces the question caption once 1320 ms have passed.
    EXPECT_EQ(k.lblQuestion.caption(), "HAMLET ATTACK!");
    until_board_is_back();
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Question.name);
    EXPECT_EQ(k.lblQuestion.caption(), "Question");
    // 5 ms after the board returns, it takes the final colour, shows lblVesk and enables tmrPost.
    pump.advance(5);
    EXPECT_EQ(b.back_color(), kFinalColor);
    EXPECT_TRUE(b.lblVesk.visible());
    EXPECT_TRUE(b.tmrPost.enabled());
    // The chosen category's own number must equal intCategory.
    EXPECT_EQ(b.intCategory, content::find_category(b.intCategory)->number);
}

TEST_F(Cards, EscapeDuringAnyCardEndsTheProgram) {
    // Each moment uses a new pump with one player, so the welcome card is up when escape is
    // pressed at 0, 200, 900 or 1700 ms.
    for (int ms : {0, 200, 900, 1700}) {
        HeadlessPump p;
        p.start();
        seat_players(p, {"Ann"});
        p.advance(ms);
        ASSERT_TRUE(p.black().visible());
        p.escape();
        EXPECT_TRUE(p.ended()) << ms;
    }
    welcome();
    pump.press(U'1');
    // Stray q and 1 presses every 700 ms during question 1's cards neither choose again nor stop
    // the cards: at 2100 ms the state is Question.
    for (int i = 0; i < 3; ++i) {
        pump.advance(700);
        pump.press(U'q');
        pump.press(U'1');
    }
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Question.name);
    pump.advance(1000);
    ASSERT_TRUE(b.visible());
    // Escape also ends the program while the board shows a question, after a further key press.
    pump.press(U'2');
    pump.escape();
    EXPECT_TRUE(pump.ended());
}

}  // namespace
}  // namespace qf
