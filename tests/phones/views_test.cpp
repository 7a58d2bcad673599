/*
 * Checks what each phone's view reports as a game goes on. It covers the phase, the prompt, the
 * value, the countdown, the turn, the last result, the clues, and which player a message box
 * concerns. It also checks that the final standings list the plates highest first and name the
 * winners. The FollowedGame fixture runs a game on the headless pump and feeds one ViewFollower
 * from two sources: look() after each step, and the on_message hook for each box. Anything the
 * follower keeps, such as a result, therefore carries across both. The FinalStandings test instead
 * sets plate captions by hand and calls view_of without a follower.
 */
#include <gtest/gtest.h>

#include "headless/headless_pump.h"
#include "phones/taps.h"
#include "support/scenario.h"

namespace qf::phones {

// gtest finds this printer by argument-dependent lookup, so a failed ResultView comparison prints
// as player, right or wrong, points and answer instead of raw bytes.
void PrintTo(const ResultView& r, std::ostream* os) {
    *os << "{player " << r.player << (r.right ? ", right, " : ", wrong, ") << r.points << ", \"" << r.answer << "\"}";
}

namespace {

using qf::testing::seat_players;
using qf::testing::wait_for_question;

// A game on the headless pump, followed as the server follows it: a view after each step, and one for every
// box while it is open.
class FollowedGame : public ::testing::Test {
protected:
    void SetUp() override {
        // Each box gets the next number from ++boxes, starting at 1, so views of different boxes
        // can be told apart; the Moment also carries the box's text.
        pump.on_message = [this](const Message& m) {
            boxed.push_back(follower.next(Moment{b, false, m.text, ++boxes}, {}));
        };
    }
    // A plain look carries no message text and no box number, and records whether the board is the
    // active screen.
    BoardView look() { return follower.next(Moment{b, pump.active_screen() == &b, {}}, {}); }
    void seat_ann_and_bob() {
        seat_players(pump, {"Ann", "Bob"});
        pump.advance(3000);
    }
    // A choice of the question on the board that is not the right one.
    [[nodiscard]] int wrong_choice() const { return leading_number(b.strAnswer) == 1 ? 2 : 1; }
    // Takes the leading number of strAnswer as the choice index; for an answer beginning with 2,
    // wrong_choice() gives 1 and this gives choice 2's caption.
    [[nodiscard]] std::string right_choice() const {
        return b.choice(static_cast<int>(leading_number(b.strAnswer)))->caption();
    }

    HeadlessPump pump;
    // The comma operator starts the pump before the board reference is taken; this works only
    // because pump is declared, and so constructed, before b.
    FrmGame& b = (pump.start(), pump.board());
    ViewFollower follower;
    std::vector<BoardView> boxed;
    int boxes = 0;
};

TEST_F(FollowedGame, EveryPhoneSeesWhoseTurnItIsTheValueAndCountdownAndWhoseResultWithTheRightChoice) {
    seat_ann_and_bob();
    auto v = look();
    EXPECT_EQ(v.phase, "topics");
    EXPECT_EQ(v.prompt, b.lblAPlayer.caption()) << "the topic prompt as the board says it";
    EXPECT_NE(v.prompt.find(", choose a topic"), std::string::npos) << v.prompt;

    pump.press(U'1');
    wait_for_question(pump);
    v = look();
    EXPECT_EQ(v.phase, "question");
    EXPECT_EQ(v.value, b.lblValue.caption());
    const std::int64_t value = b.lblValue.number();
    ASSERT_GT(value, 0);
    // Ann buzzes with q, so the view shows turn 1 and a countdown starting at 6.
    pump.press(U'q');
    v = look();
    EXPECT_EQ(v.turn, 1);
    EXPECT_EQ(v.timer, "6");
    const std::string right = right_choice();
    pump.press(static_cast<char32_t>(U'0' + wrong_choice()));
    ASSERT_FALSE(boxed.empty());
    EXPECT_EQ(boxed.front().message, "WRONG");
    // A wrong answer costs the question's value, so points are -value, and the result carries the
    // right choice's caption, captured before the key press.
    EXPECT_EQ(boxed.front().result, (ResultView{1, false, -value, right}));
    EXPECT_EQ(boxed.back().result, boxed.front().result) << "kept while the boxes are open";

    // The result stays through the topic choice and goes when the next question is asked.
    for (int waited = 0; waited < 5000 && !b.state_is(state::CTopic1); waited += 10) {
        pump.advance(10);
    }
    EXPECT_EQ(look().result, boxed.front().result);
    pump.press(U'1');
    wait_for_question(pump);
    EXPECT_FALSE(look().result);

    // Bob's right answer is Bob's, with the points it brought.
    const std::int64_t value2 = b.lblValue.number();
    // Bob buzzes with p; with two players his plate is number 3, which is why his result names
    // player 3.
    pump.press(U'p');
    (void)look();
    boxed.clear();
    const auto right_key = static_cast<char32_t>(U'0' + leading_number(b.strAnswer));
    const std::string chosen = right_choice();
    // Clearing boxed first means front() is the box opened by this answer.
    pump.press(right_key);
    ASSERT_FALSE(boxed.empty());
    EXPECT_EQ(boxed.front().message, "CORRECT!");
    EXPECT_EQ(boxed.front().result, (ResultView{3, true, value2, chosen}));
}

TEST_F(FollowedGame, AGibberishQuestionShowsItsCluesAndChecksALineWithoutGivingAwayTheAnswerWhenWrong) {
    seat_ann_and_bob();
    // Plays up to question 3 and puts it up with key 3; the test then asserts that the question on
    // the board is a gibberish one.
    qf::testing::play_to(pump, 3, U'1');
    pump.press(U'3');
    wait_for_question(pump);
    ASSERT_TRUE(b.gibberish());
    BoardView v = look();
    // Clues appear over time, so the view is polled every 100 ms, for up to 60 s, until the first
    // one shows.
    for (int waited = 0; waited < 60000 && v.clues.empty(); waited += 100) {
        pump.advance(100);
        v = look();
    }
    ASSERT_EQ(v.clues.size(), 1u);
    EXPECT_EQ(v.clues[0], b.strClue1);
    EXPECT_TRUE(v.gibberish);

    pump.press(U'q');
    EXPECT_EQ(look().phase, "typing");
    const std::int64_t value = b.lblValue.number();
    pump.type("Something is rotten");
    pump.enter();
    v = look();
    EXPECT_EQ(v.phase, "checking") << "no Buzz while the board judges the line";
    EXPECT_EQ(v.turn, 1);
    EXPECT_FALSE(v.result);
    // After 1500 ms the check has ended; the wrong result's answer is empty, so the right line is
    // not revealed while others can still buzz.
    pump.advance(1500);
    v = look();
    EXPECT_EQ(v.result, (ResultView{1, false, -value, ""})) << "the others may still buzz";

    pump.press(U'p');
    (void)look();
    const std::int64_t value2 = b.lblValue.number();
    pump.type(b.strChoice1);
    pump.enter();
    EXPECT_EQ(look().phase, "checking");
    // Polls for up to 7 s until the result belongs to player 3, Bob.
    for (int waited = 0; waited < 7000 && look().result->player != 3; waited += 100) {
        pump.advance(100);
    }
    EXPECT_EQ(look().result, (ResultView{3, true, value2, b.strAnswer}));
}

TEST_F(FollowedGame, EveryBoxIsAboutThePlayerWhoseNameOrAnswerItTellsOfAndABoxForNobodyIsAboutNobody) {
    // Key 2 starts a setup whose name entry asks player 1 first.
    pump.press(U'2');
    pump.advance(1000);
    auto v = look();
    EXPECT_EQ(v.phase, "name");
    EXPECT_EQ(v.turn, 1);
    // Entering an empty name opens exactly one box, numbered 1 and about player 1.
    pump.enter();
    ASSERT_EQ(boxed.size(), 1u);
    EXPECT_EQ(boxed[0].message.rfind("No name?", 0), 0u) << boxed[0].message;
    EXPECT_EQ(boxed[0].box, 1);
    EXPECT_EQ(boxed[0].about, 1);
    pump.advance(1000);
    EXPECT_EQ(look().turn, 3) << "two players: the second name is the right plate's";
    pump.type("Bob");
    pump.enter();
    pump.advance(3000);
    (void)look();

    // Bob answers wrong: the box and the right choice shown after it are about him, not about a turn.
    pump.press(U'1');
    wait_for_question(pump);
    (void)look();
    pump.press(U'p');
    (void)look();
    boxed.clear();
    pump.press(static_cast<char32_t>(U'0' + wrong_choice()));
    // A wrong answer opens two boxes, the verdict and then the right choice, each with its own
    // number; both are about Bob (3).
    ASSERT_EQ(boxed.size(), 2u);
    for (const auto& box : boxed) {
        EXPECT_EQ(box.about, 3) << box.message;
    }
    EXPECT_NE(boxed[1].box, boxed[0].box);
    EXPECT_EQ(look().about, 0) << "no box is open";

    // Nobody buzzes the next question: its answer is told to nobody in particular.
    for (int waited = 0; waited < 5000 && !b.state_is(state::CTopic1); waited += 10) {
        pump.advance(10);
    }
    pump.press(U'1');
    wait_for_question(pump);
    (void)look();
    boxed.clear();
    // Ending the question with no buzz sends its answer in a box about player 0.
    qf::testing::end_question(pump);
    ASSERT_FALSE(boxed.empty());
    EXPECT_EQ(boxed[0].about, 0) << boxed[0].message;
}

// One final score case: the player count, the left, middle and right plate captions, the expected
// standings as plate number, name and score, and the winning plate numbers.
struct Ending {
    int players;
    const char* left;
    const char* middle;
    const char* right;
    std::vector<StandingsView::Entry> plates;
    std::vector<int> winners;
};

TEST(FinalStandings, EveryPhoneIsShownEachNameAndScoreHighestFirstAndTheWinnersOrTheTie) {
    // Equal scores keep plate order and all tie for the win; for example, 100/900/900 lists Bob
    // and Cy at 900 before Ann and makes {2, 3} the winners. A negative score sorts below a
    // positive one, and with one player only the middle plate, Bob's, is listed.
    const Ending endings[] = {
        {2, "1800", "0", "900", {{1, "Ann", "1800"}, {3, "Cy", "900"}}, {1}},
        {2, "-300", "0", "200", {{3, "Cy", "200"}, {1, "Ann", "-300"}}, {3}},
        {2, "500", "0", "500", {{1, "Ann", "500"}, {3, "Cy", "500"}}, {1, 3}},
        {3, "100", "900", "900", {{2, "Bob", "900"}, {3, "Cy", "900"}, {1, "Ann", "100"}}, {2, 3}},
        {1, "0", "700", "0", {{2, "Bob", "700"}}, {2}},
    };
    for (const auto& e : endings) {
        HeadlessPump pump;
        pump.start();
        FrmGame& b = pump.board();
        b.intPlayers = static_cast<std::int16_t>(e.players);
        b.lblName10.set_caption("Ann");
        b.lblName20.set_caption("Bob");
        b.lblName30.set_caption("Cy");
        b.lblQ.set_caption(e.left);
        b.lblB.set_caption(e.middle);
        b.lblP.set_caption(e.right);
        b.lblr.set_caption("15");
        b.lblQNumber.set_caption("9");
        // With lblr at 15 but lblQNumber at 9, the view holds no standings.
        EXPECT_FALSE(view_of(Moment{b, true, {}}, {}).standings) << "nine targets are not yet the end";
        std::vector<BoardView> boxed;
        pump.on_message = [&](const Message& m) { boxed.push_back(view_of(Moment{b, false, m.text}, {})); };
        // Moving lblQNumber to 10 ends the game: within 5 ms two boxes open, and each must carry
        // the same standings.
        b.lblQNumber.set_caption("10");
        pump.advance(5);
        ASSERT_EQ(boxed.size(), 2u) << e.left << " " << e.middle << " " << e.right;
        for (const auto& v : boxed) {
            ASSERT_TRUE(v.standings);
            EXPECT_EQ(v.standings->plates, e.plates) << e.left << " " << e.middle << " " << e.right;
            EXPECT_EQ(v.standings->winners, e.winners) << e.left << " " << e.middle << " " << e.right;
        }
    }
}

}  // namespace
}  // namespace qf::phones
