/*
 * Checks the game's spine: the board at start-up, random draws, the number reading of labels,
 * ending by Escape or by closing, which keys each state accepts, and the entry work each state
 * does. HeadlessPump::script_random feeds chosen values to the next draws, so a test can force a
 * player, topic or subject; drawing builds such values for a given result and range. The EntryWork
 * fixture stands in for setup by hiding its labels and seating three named players, then calls
 * set_state directly to run each state's entry work.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "support/scenario.h"

namespace qf {
namespace {

using testing::drawing;
using testing::shown_labels;

TEST(StartUp, LeavesTheBoardAskingForTheNumberOfPlayers) {
    HeadlessPump pump;
    pump.start();
    FrmGame& b = pump.board();

    EXPECT_TRUE(b.visible());
    EXPECT_FALSE(pump.black().visible());
    EXPECT_EQ(b.lblCheckpoint.caption(), state::PNumber.name);
    EXPECT_EQ(b.lblr.caption(), "0");
    EXPECT_EQ(b.lblG.caption(), "0");
    EXPECT_EQ(b.lblPNumber.caption(), "How many players will we have today?");
    // Joining the three tile captions checks all of them at once: they must read 1, 2 and 3.
    EXPECT_EQ(b.lbl1P.caption() + b.lbl2P.caption() + b.lbl3P.caption(), "123");
    for (const Label* plate : {&b.lblQ, &b.lblB, &b.lblP}) {
        EXPECT_EQ(plate->caption(), "0");
        EXPECT_FALSE(plate->visible());
    }
    EXPECT_FALSE(b.txtInput.visible());
    EXPECT_EQ(b.focus(), nullptr);
    EXPECT_EQ(b.back_color(), kRound1Color);
    EXPECT_EQ(b.intQuestionCount, 36);
    EXPECT_EQ(b.intGibberishCount, 6);
    EXPECT_EQ(b.intCategoryCount, 3);
    EXPECT_EQ(b.intPlayers, 0);
    EXPECT_EQ(b.intPlayer, 0);
    // The prompts wait off the board; of the visible controls only the count
    // question and its tiles remain on it.
    EXPECT_EQ(std::make_pair(b.lblName1.left(), b.lblName1.top()), std::make_pair(4200, -500));
    EXPECT_EQ(std::make_pair(b.lblName2.left(), b.lblName2.top()), std::make_pair(-1250, 1950));
    EXPECT_EQ(std::make_pair(b.lblName3.left(), b.lblName3.top()), std::make_pair(9600, 1950));
    // The three prompts are listed among the shown labels even though their positions put them off
    // the board.
    EXPECT_EQ(shown_labels(b),
              (std::vector<std::string>{"lblPNumber", "lbl1P", "lbl2P", "lbl3P", "lblName1", "lblName2", "lblName3"}));
    EXPECT_TRUE(pump.messages().empty());
}

TEST(StartUp, DrawsTwoDifferentOpeningTopicsOverManySeeds) {
    std::set<int> seen;
    for (std::uint32_t seed = 1; seed <= 500; ++seed) {
        HeadlessPump pump(seed);
        pump.start();
        const auto a = pump.board().intPickA;
        const auto b = pump.board().intPickB;
        ASSERT_GE(a, 1);
        ASSERT_LE(a, 36);
        ASSERT_GE(b, 1);
        ASSERT_LE(b, 36);
        // The two opening picks must never match, for any seed.
        ASSERT_NE(a, b) << "seed " << seed;
        seen.insert(a);
    }
    // Across 500 seeds every value from 1 to 36 must turn up as the first pick.
    EXPECT_EQ(seen.size(), 36u);
}

TEST(StartUp, DrawsTheSecondTopicAgainWhileItEqualsTheFirst) {
    HeadlessPump pump;
    // The first value sets the first pick to 7; the second pick draws 7 twice and is drawn again
    // each time, until 20.
    pump.script_random({drawing(7, 36), drawing(7, 36), drawing(7, 36), drawing(20, 36)});
    pump.start();
    EXPECT_EQ(pump.board().intPickA, 7);
    EXPECT_EQ(pump.board().intPickB, 20);
}

TEST(RandomDraw, StaysWithinRangeForNumbersJustBelowOne) {
    HeadlessPump pump;
    pump.start();
    for (std::int16_t n : {1, 2, 3, 6, 9, 36}) {
        // 0.0 is the lowest raw value and 0.99999994 the highest float below one; for every n they
        // must give 1 and n, never n + 1.
        pump.script_random({0.0f, 0.99999994f});
        EXPECT_EQ(pump.game().draw(n), 1);
        EXPECT_EQ(pump.game().draw(n), n);
    }
}

TEST(Counter, ReadsTheIntegerPartAndWritesPlainDecimalText) {
    HeadlessPump pump;
    pump.start();
    Label& l = pump.board().lblValue;
    struct Case {
        const char* caption;
        std::int64_t number;
    };
    // Reading takes the floor of the leading number, so "2.5" gives 2 and "-2.5" gives -3.
    // Trailing text is dropped ("12abc" gives 12), text with no number gives 0, and a value too
    // big for int64 clamps to INT64_MAX.
    for (const auto& c : {Case{"0", 0}, Case{"15", 15}, Case{"-500", -500}, Case{"2.5", 2}, Case{"-2.5", -3},
                          Case{"", 0}, Case{"abc", 0}, Case{"12abc", 12}, Case{"99999999999999999999", INT64_MAX}}) {
        l.set_caption(c.caption);
        EXPECT_EQ(l.number(), c.number) << c.caption;
    }
    l.set_number(-1500);
    EXPECT_EQ(l.caption(), "-1500");
}

// Every state the game can stand in, reached by writing it as the game does.
class EscapeEverywhere : public ::testing::TestWithParam<State> {};

TEST_P(EscapeEverywhere, EndsTheProgramAtOnceWithoutAMessage) {
    HeadlessPump pump;
    pump.start();
    // The state is written directly, without reaching it through play, so every entry of
    // kAllStates is covered.
    pump.board().set_state(GetParam());
    pump.escape();
    EXPECT_TRUE(pump.ended());
    EXPECT_TRUE(pump.messages().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryState, EscapeEverywhere, ::testing::ValuesIn(kAllStates));

TEST(Escape, EndsTheProgramFromEachOfTheFourKeyHandlers) {
    // Runs one setup, then Escape; after Escape, 5000 ms of clock must fire no tick and open no
    // box.
    const auto ends = [](auto setup) {
        HeadlessPump pump;
        pump.start();
        setup(pump);
        const auto ticks = pump.ticks_fired();
        pump.escape();
        pump.advance(5000);
        return pump.ended() && pump.messages().empty() && pump.ticks_fired() == ticks;
    };
    EXPECT_TRUE(ends([](HeadlessPump&) {}));  // the board
    EXPECT_TRUE(ends([](HeadlessPump& p) {    // the name box
        p.press(U'1');
        p.advance(1000);
        ASSERT_TRUE(p.board().txtInput.has_focus());
        p.type("Ann");
    }));
    // After seating, the black interstitial is the active screen, so Escape goes to its handler.
    EXPECT_TRUE(ends([](HeadlessPump& p) {  // the interstitial
        testing::seat_players(p, {"Ann"});
        ASSERT_EQ(p.active_screen(), &p.black());
    }));
    // Showing the answer box gives it focus, so Escape reaches its own key handler.
    EXPECT_TRUE(ends([](HeadlessPump& p) {  // the answer box
        p.board().txtGAnswer.show();
        ASSERT_TRUE(p.board().txtGAnswer.has_focus());
    }));
}

TEST(ClosingTheBoard, EndsTheProgramWithoutAMessage) {
    HeadlessPump pump;
    pump.start();
    pump.close_board();
    EXPECT_TRUE(pump.ended());
    EXPECT_TRUE(pump.messages().empty());
}

struct KeyCase {
    State state;
    char32_t key;
    State state_after;
};

class KeyMap : public ::testing::TestWithParam<KeyCase> {};

// Keys that mean nothing in a state leave the state as it was.
TEST_P(KeyMap, ActsOnlyOnTheKeysOfTheState) {
    const auto& c = GetParam();
    HeadlessPump pump;
    pump.start();
    FrmGame& b = pump.board();
    // Two players are set so that states reached with set_state have players to refer to.
    b.intPlayers = 2;
    b.set_state(c.state);
    pump.press(c.key);
    EXPECT_EQ(b.lblCheckpoint.caption(), c.state_after.name);
    EXPECT_FALSE(pump.ended());
    EXPECT_TRUE(pump.messages().empty());
}

// Only '2' in PNumber and '2' in CTopic1 change the state; '0' and '4' are outside the count
// range, and the other keys mean nothing in their states.
INSTANTIATE_TEST_SUITE_P(
    States, KeyMap,
    ::testing::Values(KeyCase{state::PNumber, U'x', state::PNumber}, KeyCase{state::PNumber, U'0', state::PNumber},
                      KeyCase{state::PNumber, U'4', state::PNumber}, KeyCase{state::PNumber, U'2', state::Name},
                      KeyCase{state::Name, U'1', state::Name}, KeyCase{state::Name, U'q', state::Name},
                      KeyCase{state::CTopic1, U'4', state::CTopic1}, KeyCase{state::CTopic1, U'q', state::CTopic1},
                      KeyCase{state::CTopic1, U'0', state::CTopic1}, KeyCase{state::CTopic1, U'2', state::Topic},
                      KeyCase{state::Topic, U'1', state::Topic}, KeyCase{state::Question, U'Q', state::Question},
                      KeyCase{state::Question, U'1', state::Question}, KeyCase{state::Answer, U'q', state::Answer},
                      KeyCase{state::Answer, U'5', state::Answer}),
    [](const auto& case_info) {
        const auto key = static_cast<char>(case_info.param.key);
        // Lowercase letters get a "lower_" mark so that the q and Q cases read apart in test
        // names.
        return std::string(case_info.param.state.name) + "_" + (std::islower(key) ? "lower_" : "") + key;
    });

// Any key hides the count question, but only 1 to 3 set intPlayers; '2' makes the first player
// current and animates the typed tile, not tile 1.
TEST(CountKey, HidesTheQuestionForAnyKeyAndCountsOnlyOneToThree) {
    HeadlessPump pump;
    pump.start();
    FrmGame& b = pump.board();
    pump.press(U'x');
    EXPECT_FALSE(b.lblPNumber.visible());
    EXPECT_EQ(b.intPlayers, 0);
    pump.press(U'2');
    EXPECT_EQ(b.intPlayers, 2);
    EXPECT_EQ(b.intPlayer, 1);
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Name.name);
    EXPECT_TRUE(b.tmrP2Anim.enabled());
    EXPECT_FALSE(b.tmrP1Anim.enabled());
}

// The entry work of a state, on variables set by hand.
class EntryWork : public ::testing::Test {
protected:
    void SetUp() override {
        // The board as setup leaves it for three players.
        for (Label* l : {&b.lblPNumber, &b.lbl1P, &b.lbl2P, &b.lbl3P, &b.lblName1, &b.lblName2, &b.lblName3}) {
            l->hide();
        }
        b.intPlayers = 3;
        b.lblName10.set_caption("Ann");
        b.lblName20.set_caption("Bob");
        b.lblName30.set_caption("Cy");
    }
    // lblr is set one below the wanted question number, and the first scripted value draws player
    // 1 of 3. intQuestion is overwritten after CTopic's entry, so Question puts up the chosen
    // item.
    void enter_question(std::int16_t id, int question) {
        b.lblr.set_number(question - 1);
        pump.script_random({drawing(1, 3), 0.5f});
        b.set_state(state::CTopic);
        b.intQuestion = id;
        pump.advance(20);
        b.set_state(state::Topic);
        b.set_state(state::Question);
    }

    HeadlessPump pump;
    FrmGame& b = (pump.start(), pump.board());
};

TEST_F(EntryWork, CTopicClearsTheQuestionAndPromptsTheDrawnPlayer) {
    for (Label* l : {&b.lblTimer, &b.lblQuestion, &b.lblChoice1, &b.lblChoice4, &b.lblFor, &b.lblValue, &b.lbl4}) {
        l->show();
    }
    // Draw 2 of 3 picks the middle player, so the prompt names Bob.
    pump.script_random({drawing(2, 3)});
    b.set_state(state::CTopic);
    EXPECT_EQ(b.lblAPlayer.caption(), "Bob, choose a topic");
    EXPECT_TRUE(b.lblAPlayer.visible());
    // CTopic hides every question label shown above and leaves only the names, the prompt and the
    // topic labels.
    EXPECT_EQ(shown_labels(b), (std::vector<std::string>{"lblName10", "lblName20", "lblName30", "lblAPlayer", "lbl1",
                                                         "lbl2", "lbl3", "lblTopic1", "lblTopic2", "lblTopic3"}));
}

TEST_F(EntryWork, CTopicPromptsByThePlatesInPlay) {
    struct Case {
        std::int16_t players;
        int drawn;
        const char* prompt;
    };
    // Draw 2 with two players names Cy, since the second player sits on the right plate; one
    // player gets no name at all.
    for (const auto& c :
         {Case{1, 1, "Choose a topic"}, Case{2, 1, "Ann, choose a topic"}, Case{2, 2, "Cy, choose a topic"},
          Case{3, 1, "Ann, choose a topic"}, Case{3, 3, "Cy, choose a topic"}}) {
        b.intPlayers = c.players;
        b.lblr.set_caption("0");
        // lblr and the state are reset before each case, so every entry into CTopic starts from
        // the same point.
        b.set_state(state::PNumber);
        pump.script_random({drawing(c.drawn, c.players)});
        b.set_state(state::CTopic);
        EXPECT_EQ(b.lblAPlayer.caption(), c.prompt) << c.players << " players, draw " << c.drawn;
    }
}

TEST_F(EntryWork, TopicHidesThePrompt) {
    b.set_state(state::CTopic);
    b.set_state(state::Topic);
    EXPECT_FALSE(b.lblAPlayer.visible());
}

TEST_F(EntryWork, QuestionPutsUpAMultipleChoiceItemWithFourYellowChoices) {
    // The red set here must come back yellow, so entering Question resets the colour of every
    // choice.
    b.lblChoice2.set_back_color(kRed);
    enter_question(12, 4);
    EXPECT_EQ(b.lblQuestion.caption(), "Why does Hamlet put on the play?");
    EXPECT_EQ(b.lblChoice3.caption(), "He wants to see Claudius's reaction");
    for (const Label* c : {&b.lblChoice1, &b.lblChoice2, &b.lblChoice3, &b.lblChoice4}) {
        EXPECT_TRUE(c->visible());
        EXPECT_EQ(c->back_color(), kChoiceYellow);
    }
    EXPECT_EQ(b.lblTimer.caption(), "15");
    EXPECT_TRUE(b.lblTimer.visible());
    // The timer shows 15 but does not run yet.
    EXPECT_FALSE(b.tmrTimer.enabled());
    for (const Label* l : {&b.lbl1, &b.lbl4, &b.lblFor, &b.lblValue, &b.lblQuestion}) {
        EXPECT_TRUE(l->visible()) << l->name();
    }
    EXPECT_FALSE(b.lblTopic1.visible());
}

TEST_F(EntryWork, QuestionPutsUpAGibberishItemWithItsValueAndNoChoices) {
    enter_question(1003, 3);
    EXPECT_EQ(b.lblQuestion.caption(), "Pale tee, lie same his omen!");
    EXPECT_EQ(b.lblValue.caption(), "5000");
    EXPECT_EQ(b.lblTimer.caption(), "30");
    EXPECT_FALSE(b.lblTimer.visible());
    EXPECT_FALSE(b.tmrTimer.enabled()) << "the run-down starts when the board comes back";
    for (const Label* l : {&b.lbl1, &b.lbl2, &b.lbl3, &b.lbl4, &b.lblChoice1, &b.lblChoice4}) {
        EXPECT_FALSE(l->visible()) << l->name();
    }
    for (const Label* l : {&b.lblFor, &b.lblValue, &b.lblQuestion}) {
        EXPECT_TRUE(l->visible()) << l->name();
    }
}

// A lblQNumber of "2" puts the board in round two, and the scripted 4 of 6 draws item 1004.
TEST_F(EntryWork, QuestionDoublesAGibberishValueInRoundTwo) {
    b.lblQNumber.set_caption("2");
    b.lblr.set_caption("9");
    pump.script_random({drawing(1, 3), drawing(4, 6)});
    b.set_state(state::CTopic);
    pump.advance(2);
    ASSERT_EQ(b.intQuestion, 1004);
    b.set_state(state::Topic);
    b.set_state(state::Question);
    EXPECT_EQ(b.lblValue.caption(), "10000");
}

TEST_F(EntryWork, QuestionFifteenSetsUpTheFinalRound) {
    // With lblr at 14, CTopic begins question 15, and 10 ms later the board stands in CTopic1.
    b.lblr.set_caption("14");
    pump.script_random({drawing(1, 3), drawing(2, 3), drawing(3, 3), drawing(1, 3)});
    b.set_state(state::CTopic);
    pump.advance(10);
    ASSERT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
    pump.press(U'1');
    ASSERT_EQ(b.intCategory, 2);
    // The draw of 4 of 9 becomes intSubject.
    pump.script_random({drawing(4, 9)});
    b.set_state(state::Question);
    EXPECT_EQ(b.intQuestion, 0);
    EXPECT_EQ(b.intSubject, 4);
    for (const std::string* mark : {&b.strChoice1, &b.strChoice2, &b.strChoice3, &b.strChoice4, &b.strAnswer}) {
        EXPECT_EQ(*mark, "0");
    }
    EXPECT_EQ(b.lblQNumber.caption(), "0");
    EXPECT_EQ(b.lblTimer.caption(), "0");
    EXPECT_EQ(b.lblValue.caption(), "0");
    EXPECT_TRUE(b.tmrPost.enabled());
    // The final round shows only the three names and lblVesk; tmrPost fills lblVesk 1 ms later and
    // copies the subject into intPickA.
    EXPECT_EQ(shown_labels(b), (std::vector<std::string>{"lblName10", "lblName20", "lblName30", "lblVesk"}));
    pump.advance(1);
    EXPECT_EQ(b.lblVesk.caption(), "FOOLISH COURTIER");
    EXPECT_EQ(b.intPickA, 4);
    EXPECT_EQ(b.lblValue.caption(), "0");
}

}  // namespace
}  // namespace qf
