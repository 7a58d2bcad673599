/*
 * Checks player setup from the count key to the interstitial: which plates show which names, the
 * "No name!" boxes for empty names, and the geometry of the tile and prompt animations at chosen
 * virtual times. seat_players and ask_names drive the pump to fixed points so each test starts
 * from a known board. Key tests check that the name box and the board each take only the keys
 * meant for them.
 */
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qf {
namespace {

using testing::seat_players;

// The count is typed and the first name box stands ready.
FrmGame& ask_names(HeadlessPump& pump, char32_t count) {
    pump.start();
    pump.press(count);
    // A full second is well past the roughly 250 ms the first prompt needs to land and focus the
    // name box.
    pump.advance(1000);
    return pump.board();
}

// One row of the seating table; name becomes the test's name through the lambda at the end of the
// instantiation.
struct Seating {
    const char* name;
    // One entry per player in seating order; an empty string leaves that player unnamed.
    std::vector<std::string> typed;
    // Name plates left, middle, right; "-" for a plate that stays hidden.
    std::array<std::string, 3> plates;
    // Expected texts of the "No name!" boxes, in the order they appear.
    std::vector<std::string> messages;
};

class PlayersSitDown : public ::testing::TestWithParam<Seating> {};

TEST_P(PlayersSitDown, NamesLandOnThePlatesInPlayAndDefaultsAreAnnounced) {
    const Seating& s = GetParam();
    HeadlessPump pump;
    pump.start();
    seat_players(pump, s.typed);
    FrmGame& b = pump.board();

    const std::array<const Label*, 3> names{&b.lblName10, &b.lblName20, &b.lblName30};
    // Index 0, 1 and 2 stand for the left, middle and right plates in both arrays.
    const std::array<const Label*, 3> plates{&b.lblQ, &b.lblB, &b.lblP};
    for (std::size_t i = 0; i < 3; ++i) {
        const bool in_play = s.plates[i] != "-";
        EXPECT_EQ(names[i]->visible(), in_play) << names[i]->name();
        EXPECT_EQ(plates[i]->visible(), in_play) << plates[i]->name();
        // A plate out of play must also have an empty name caption.
        EXPECT_EQ(names[i]->caption(), in_play ? s.plates[i] : "") << names[i]->name();
    }
    std::vector<Message> expected;
    for (const auto& m : s.messages) {
        expected.push_back({m, "No name!"});
    }
    EXPECT_EQ(pump.messages(), expected);
    EXPECT_EQ(b.intPlayers, static_cast<std::int16_t>(s.typed.size()));
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Intro.name);
    // The interstitial takes over within the same key press.
    EXPECT_FALSE(b.visible());
    EXPECT_TRUE(pump.black().visible());
    EXPECT_FALSE(b.txtInput.visible());
}

// One player sits in the middle and two sit left and right. Default names depend on the seat and
// the count: left is Flower Kid, the middle is Rosencrantz alone and Bird Brain among three, and
// the right is Gertrude with two players and Claudius with three.
INSTANTIATE_TEST_SUITE_P(
    Seatings, PlayersSitDown,
    ::testing::Values(
        Seating{"OnePlayerNamed", {"Ann"}, {"-", "Ann", "-"}, {}},
        Seating{"OnePlayerUnnamed", {""}, {"-", "Rosencrantz", "-"}, {"No name?  Fine.  Now you're Rosencrantz."}},
        Seating{"TwoPlayersNamed", {"Ann", "Bob"}, {"Ann", "-", "Bob"}, {}},
        Seating{"TwoPlayersUnnamed",
                {"", ""},
                {"Flower Kid", "-", "Gertrude"},
                {"No name?  Okay, your new name is Flower Kid.", "No name?  Okay.  We'll make you Gertrude."}},
        Seating{"ThreePlayersMiddleUnnamed",
                {"Ann", "", "Cy"},
                {"Ann", "Bird Brain", "Cy"},
                {"No name?  Alright.  Your new name is Bird Brain."}},
        Seating{"ThreePlayersOuterUnnamed",
                {"", "Bob", ""},
                {"Flower Kid", "Bob", "Claudius"},
                {"No name?  Okay, your new name is Flower Kid.", "No name?  Fine.  You'll be Claudius."}},
        // Names are kept exactly as typed: spaces, markup characters, any script.
        Seating{
            "NamesKeptAsTyped", {"   ", "<b>Zoë</b> & 名前", "qbp 123"}, {"   ", "<b>Zoë</b> & 名前", "qbp 123"}, {}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST(PlayerSetup, TheTypedTileCollapsesFirstThenTheOtherTwoSideBySide) {
    HeadlessPump pump;
    pump.start();
    FrmGame& b = pump.board();
    pump.press(U'2');
    pump.advance(10);
    // Ten milliseconds after '2' the typed tile is mid-collapse at top 2920 and height 475, while
    // lbl1P still has its width of 555.
    EXPECT_EQ(std::make_pair(b.lbl2P.top(), b.lbl2P.height()), std::make_pair(2920, 475));
    EXPECT_EQ(b.lbl1P.width(), 555);
    // By 60 ms the typed tile is gone at height 75 and both side tiles are animating, but the
    // first name prompt has not started.
    pump.advance(50);
    EXPECT_FALSE(b.lbl2P.visible());
    EXPECT_EQ(b.lbl2P.height(), 75);
    EXPECT_TRUE(b.tmrP1Anim.enabled());
    EXPECT_TRUE(b.tmrP3Anim.enabled());
    EXPECT_FALSE(b.tmrName1.enabled());
    // By 120 ms both side tiles have narrowed to width 75 at left 3960, and only then does
    // tmrName1 start.
    pump.advance(60);
    EXPECT_FALSE(b.lbl1P.visible());
    EXPECT_FALSE(b.lbl3P.visible());
    EXPECT_EQ(std::make_pair(b.lbl1P.left(), b.lbl1P.width()), std::make_pair(3960, 75));
    EXPECT_TRUE(b.tmrName1.enabled());
}

TEST(PlayerSetup, PromptsSlideInAndStopWhereTheirStepsLand) {
    HeadlessPump pump;
    pump.start();
    FrmGame& b = pump.board();
    pump.press(U'3');
    pump.advance(120);  // all three tiles gone
    ASSERT_TRUE(b.tmrName1.enabled());
    pump.advance(120);
    EXPECT_FALSE(b.txtInput.visible());
    pump.advance(10);  // the thirteenth step
    EXPECT_EQ(std::make_pair(b.lblName1.left(), b.lblName1.top()), std::make_pair(4200, 2100));
    EXPECT_TRUE(b.txtInput.has_focus());

    pump.type("Ann");
    // Enter hides the prompt and the box and empties the box; the second prompt lands 280 ms
    // later.
    pump.enter();
    EXPECT_FALSE(b.lblName1.visible());
    EXPECT_FALSE(b.txtInput.visible());
    EXPECT_EQ(b.txtInput.text(), "");
    pump.advance(280);
    EXPECT_EQ(std::make_pair(b.lblName2.left(), b.lblName2.top()), std::make_pair(4350, 1950));
    EXPECT_TRUE(b.txtInput.has_focus());

    pump.type("Bob");
    pump.enter();
    pump.advance(270);
    EXPECT_EQ(std::make_pair(b.lblName3.left(), b.lblName3.top()), std::make_pair(4200, 1950));
    EXPECT_TRUE(b.txtInput.has_focus());
}

TEST(PlayerSetup, UnusedPromptsStayParkedOffTheBoard) {
    HeadlessPump pump;
    pump.start();
    seat_players(pump, {"Ann"});
    FrmGame& b = pump.board();
    // With one player the two unused prompts stay where they began at start-up, to the left of the
    // board and past its right edge.
    EXPECT_EQ(std::make_pair(b.lblName2.left(), b.lblName2.top()), std::make_pair(-1250, 1950));
    EXPECT_EQ(std::make_pair(b.lblName3.left(), b.lblName3.top()), std::make_pair(9600, 1950));
}

TEST(PlayerSetup, KeysTypedIntoTheNameBoxNeverReachTheBoard) {
    HeadlessPump pump;
    FrmGame& b = ask_names(pump, U'2');
    // Digits and q, b, p mean something to the board, yet here they only become text in the box.
    pump.type("13 qbp");
    EXPECT_EQ(b.txtInput.text(), "13 qbp");
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Name.name);
    EXPECT_EQ(b.intPlayers, 2);
}

TEST(PlayerSetup, KeysWhileTheNextPromptSlidesInAreIgnored) {
    HeadlessPump pump;
    FrmGame& b = ask_names(pump, U'2');
    pump.type("Ann");
    pump.enter();
    pump.enter();  // the box is hidden: the board takes this Enter and ignores it
    pump.press(U'3');
    EXPECT_EQ(b.lblName10.caption(), "Ann");
    EXPECT_TRUE(pump.messages().empty());
    // intPlayer 2 shows that the second player's turn has begun, although the second Enter and the
    // '3' were ignored.
    EXPECT_EQ(b.intPlayer, 2);
    pump.advance(1000);
    pump.type("Bob");
    pump.enter();
    // With two players the second name goes to the right plate.
    EXPECT_EQ(b.lblName30.caption(), "Bob");
}

}  // namespace
}  // namespace qf
