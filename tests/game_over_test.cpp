/*
 * Drives the headless pump to the end of a game in two ways. GameOver puts names, scores and the
 * player count straight onto the board with the round indicator at 15, moves the question number
 * from 9 to 10, and checks that only the tenth target ends the program, with a "Game Over!" box
 * and then exactly one result box. WholeGame plays five seeded games for each player count by
 * pressing keys every half second, and checks that each ends on those two boxes with a result
 * quoting a plate's score.
 */
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qf {
namespace {

// One ending: its test name, the player count, the left, middle and right plate captions, and the
// exact text expected in the result box.
struct EndCase {
    const char* name;
    int players;
    const char* left;
    const char* middle;
    const char* right;
    const char* result;
};

class GameOver : public ::testing::TestWithParam<EndCase> {};

// The final round has just finished its tenth target with these scores on the plates.
TEST_P(GameOver, AnnouncesTheEndThenExactlyOneResultAndEndsTheProgram) {
    const auto& c = GetParam();
    HeadlessPump pump;
    pump.start();
    FrmGame& b = pump.board();
    b.intPlayers = static_cast<std::int16_t>(c.players);
    b.lblName10.set_caption("Ann");
    b.lblName20.set_caption("Bob");
    b.lblName30.set_caption("Cy");
    b.lblQ.set_caption(c.left);
    b.lblB.set_caption(c.middle);
    b.lblP.set_caption(c.right);
    b.lblr.set_caption("15");
    b.lblQNumber.set_caption("9");
    // A second at question 9 must neither end the program nor open a box, so the end is tied to
    // the tenth target and not to the round indicator alone.
    pump.advance(1000);
    ASSERT_FALSE(pump.ended()) << "nine finished targets are not yet the end";
    ASSERT_TRUE(pump.messages().empty());

    b.lblQNumber.set_caption("10");
    // Five milliseconds after the caption reads 10 are enough for the board to end and show both
    // boxes.
    pump.advance(5);
    EXPECT_TRUE(pump.ended());
    ASSERT_EQ(pump.messages().size(), 2u);
    EXPECT_EQ(pump.messages()[0], (Message{"Game Over!", "Quillfray"}));
    EXPECT_EQ(pump.messages()[1], (Message{c.result, "Quillfray"}));
}

// With two players the names on the left and right plates are quoted and the middle plate is not
// counted: TwoPlayersTie has 500 in the middle yet reports a tie at 0. Results are compared
// exactly, spacing included.
INSTANTIATE_TEST_SUITE_P(
    Results, GameOver,
    ::testing::Values(EndCase{"OnePlayerBelowZero", 1, "0", "-1500", "0", "You earned -1500 points."},
                      EndCase{"TwoPlayersLeftWins", 2, "12000", "0", "9000", "Ann WINS!  You earned 12000 points."},
                      EndCase{"TwoPlayersRightWins", 2, "9000", "0", "12000", "Cy WINS!  You earned 12000 points."},
                      EndCase{"TwoPlayersTie", 2, "0", "500", "0", "There has been a tie!  Both earned 0 points."},
                      EndCase{"TwoPlayersNegativeBehindZero", 2, "-500", "0", "0", "Cy WINS!  You earned 0 points."},
                      EndCase{"ThreePlayersLeftWins", 3, "5000", "4000", "1000", "Ann WINS!  You earned 5000 points."},
                      EndCase{"ThreePlayersMiddleWins", 3, "2000", "4000", "1000", "Bob WINS! You earned 4000 points."},
                      EndCase{"ThreePlayersRightWins", 3, "2000", "-4000", "2500", "Cy WINS! You earned 2500 points."},
                      EndCase{"ThreePlayersLeftAndMiddleTie", 3, "3000", "3000", "1000",
                              "Ann and Bob have tied for the win with 3000 points."},
                      EndCase{"ThreePlayersMiddleAndRightTie", 3, "-500", "700", "700",
                              "Bob and Cy have tied for the win with 700 points."},
                      EndCase{"ThreePlayersRightAndLeftTie", 3, "1000", "0", "1000",
                              "Cy and Ann have tied for the win with 1000 points."},
                      EndCase{"ThreePlayersAllTie", 3, "-200", "-200", "-200",
                              "There has been a three-way tie!  Everyone has earned -200 points."}),
    [](const ::testing::TestParamInfo<EndCase>& param_info) { return std::string(param_info.param.name); });

// A seeded whole game, played as players would: they pick topics, buzz and
// answer, type the gibberish lines and chase names in the final round.
class WholeGame : public ::testing::TestWithParam<int> {};

TEST_P(WholeGame, PlaysFromTheCountQuestionToTheEndOfTheProgram) {
    const int players = GetParam();
    const std::vector<std::string> all{"Ann", "Bob", "Cy"};
    const std::vector<std::string> names(all.begin(), all.begin() + players);
    // Each row holds the buzz keys in use for that player count: b alone for one player, q and p
    // for two, all three for three.
    const char32_t keys[3][3] = {{U'b'}, {U'q', U'p'}, {U'q', U'b', U'p'}};
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        HeadlessPump pump(seed);
        pump.start();
        FrmGame& b = pump.board();
        testing::seat_players(pump, names);
        std::uint32_t turn = seed;
        // Each call advances turn, so successive buzzes rotate through the seated players.
        const auto next_key = [&] { return keys[players - 1][turn++ % static_cast<std::uint32_t>(players)]; };
        // The 2,000,000 ms cap stops a stuck game from looping forever; the assertion after the
        // loop then fails for that seed.
        while (!pump.ended() && pump.now() < 2'000'000) {
            pump.advance(500);
            if (!b.visible() || (!b.state_is(state::CTopic1) && !b.state_is(state::Question))) {
                continue;
            }
            if (b.state_is(state::CTopic1)) {
                // Picks topic 1, 2 or 3 from turn modulo 3.
                pump.press(static_cast<char32_t>(U'1' + turn++ % 3));
            } else if (b.lblr.number() == kFinalQuestion) {
                // Buzz on every third name the ticker shows, right or wrong.
                if (turn++ % 3 == 0) {
                    pump.press(next_key());
                }
            } else if (is_gibberish_id(b.intQuestion)) {
                // Buzzes only while the answer box is hidden and the value has fallen below 3000;
                // even turns type b.strChoice2 and odd turns a fixed line.
                if (!b.txtGAnswer.visible() && b.lblValue.number() < 3000) {
                    pump.press(next_key());
                    pump.type(turn % 2 == 0 ? b.strChoice2 : "Something rotten");
                    pump.enter();
                }
            } else {
                pump.press(next_key());
                // Answers choice 1 to 4 from turn modulo 4, right or wrong.
                pump.press(static_cast<char32_t>(U'1' + turn % 4));
            }
        }
        ASSERT_TRUE(pump.ended()) << "seed " << seed;
        const auto& boxes = pump.messages();
        ASSERT_GE(boxes.size(), 2u);
        EXPECT_EQ(boxes[boxes.size() - 2].text, "Game Over!") << "seed " << seed;
        EXPECT_EQ(b.lblr.caption(), "15");
        EXPECT_EQ(b.lblQNumber.number(), 10);
        // The result quotes a plate that is in play.
        const auto& result = boxes.back().text;
        bool quotes_a_plate = false;
        for (int p = 1; p <= 3; ++p) {
            // A plate's caption counts as quoted if the result holds it as " <score> points.", for
            // any of the three plates.
            const std::string score = b.score_plate(p)->caption();
            quotes_a_plate = quotes_a_plate || result.find(" " + score + " points.") != std::string::npos;
        }
        EXPECT_TRUE(quotes_a_plate) << result;
        // Five seeds of play must reach at least one beep.
        EXPECT_GT(pump.beeps(), 0) << "seed " << seed << ": a right gibberish line or a catch beeps";
    }
}

INSTANTIATE_TEST_SUITE_P(Players, WholeGame, ::testing::Values(1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                             return std::to_string(param_info.param) + "Players";
                         });

}  // namespace
}  // namespace qf
