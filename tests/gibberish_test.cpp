#include <gtest/gtest.h>

#include "content/banks.h"
#include "support/scenario.h"

namespace qf {
namespace {

using testing::drawing;
using testing::wait_for_question;

// Ann (left plate, q) and Bob (right plate, p) face a gibberish question.
class Gibberish : public ::testing::Test {
protected:
    // Plays on to question n and offers gibberish item id in its third slot,
    // then chooses it and waits for the board to come back.
    void face(int n, std::int16_t id) {
        testing::seat_players(pump, {"Ann", "Bob"});
        pump.advance(3000);
        // Topic 1 every time, so the gibberish items drawn at questions 3 and 10 stay in slot 3.
        testing::play_to(pump, n - 1, U'1');
        pump.press(U'1');
        wait_for_question(pump);
        // The next entry into the topic choice draws the prompt's player, then the item.
        pump.script_random({drawing(1, 2), drawing(id - kGibberishIdBase, 6)});
        testing::end_question(pump);
        ASSERT_EQ(b.lblr.number(), n);
        ASSERT_EQ(b.intSlot3, id);
        pump.press(U'3');
        wait_for_question(pump);
        ASSERT_EQ(b.intQuestion, id);
        pump.advance(5);
        earlier_messages = pump.messages().size();
    }

    // The texts of the message boxes since the question was put up.
    [[nodiscard]] std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (auto k = earlier_messages; k < pump.messages().size(); ++k) {
            texts.push_back(pump.messages()[k].text);
        }
        return texts;
    }

    // The value and the clues shown after each of the next seconds, while they change.
    void seconds(int count) {
        for (int s = 0; s < count; ++s) {
            pump.advance(1000);
        }
    }

    [[nodiscard]] int clues_shown() const {
        return int{b.lblClue1.visible()} + int{b.lblClue2.visible()} + int{b.lblClue3.visible()};
    }

    HeadlessPump pump;
    FrmGame& b = (pump.start(), pump.board());
    std::size_t earlier_messages = 0;
};

struct RunDownCase {
    int question;
    std::int64_t opening, step;
    std::int64_t clue_values[3];  // the value shown as each clue appears
};

class RunDown : public Gibberish, public ::testing::WithParamInterface<RunDownCase> {};

TEST_P(RunDown, TheValueFallsEverySecondCluesAppearAndTheAnswerIsRevealedAtZero) {
    const auto& c = GetParam();
    face(c.question, 1002);
    EXPECT_EQ(b.lblValue.number(), c.opening);
    EXPECT_FALSE(b.lblTimer.visible());
    EXPECT_FALSE(b.lblChoice1.visible());
    std::int64_t clue_at[3] = {0, 0, 0};
    int ticks = 0;
    while (messages().empty() && ticks < 60) {
        const int before = clues_shown();
        pump.advance(1000);
        ++ticks;
        if (ticks == 1) {
            EXPECT_EQ(b.lblValue.number(), c.opening - c.step);
        }
        if (clues_shown() > before) {
            clue_at[before] = b.lblValue.number();
        }
    }
    EXPECT_EQ(ticks, 50);
    EXPECT_EQ(clue_at[0], c.clue_values[0]);
    EXPECT_EQ(clue_at[1], c.clue_values[1]);
    EXPECT_EQ(clue_at[2], c.clue_values[2]);
    EXPECT_EQ(b.lblClue1.caption(), "Sounds like a funeral");
    EXPECT_EQ(b.lblClue3.caption(), "How sweet it is!");

    ASSERT_EQ(messages(), std::vector<std::string>{"Too bad!"});
    EXPECT_FALSE(b.lblValue.visible());
    EXPECT_EQ(b.lblValue.caption(), "0");
    EXPECT_TRUE(b.txtGAnswer.visible());
    EXPECT_FALSE(b.txtGAnswer.enabled());
    EXPECT_EQ(b.txtGAnswer.text(), "Sweets to the sweet (Gertrude - 5.1.254)");
    EXPECT_EQ(b.txtGAnswer.back_color(), 0xFFFFFFu);

    pump.press(U'q');  // nobody can take the revealed answer
    pump.advance(6990);
    EXPECT_TRUE(b.state_is(state::Question));
    pump.advance(10);
    EXPECT_EQ(b.lblr.number(), c.question + 1);
    EXPECT_FALSE(b.txtGAnswer.visible());
    EXPECT_EQ(b.txtGAnswer.text(), "");
    EXPECT_EQ(clues_shown(), 0);
    EXPECT_EQ(b.lblQ.caption(), "0");
    EXPECT_EQ(b.lblP.caption(), "0");
    EXPECT_EQ(messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rounds, RunDown,
                         ::testing::Values(RunDownCase{3, 5000, 100, {3900, 2900, 1900}},
                                           RunDownCase{10, 10000, 200, {7800, 5800, 3800}}),
                         [](const ::testing::TestParamInfo<RunDownCase>& param_info) {
                             return "Question" + std::to_string(param_info.param.question);
                         });

TEST_F(Gibberish, ABuzzOpensTheAnswerBoxAndStopsTheRunDown) {
    face(3, 1001);
    pump.press(U'p');
    EXPECT_TRUE(b.state_is(state::Question));
    EXPECT_EQ(b.intPlayer, 3);
    EXPECT_EQ(b.lblAPlayer.caption(), "Answer Bob");
    EXPECT_TRUE(b.txtGAnswer.visible());
    EXPECT_TRUE(b.txtGAnswer.enabled());
    EXPECT_TRUE(b.txtGAnswer.has_focus());
    EXPECT_EQ(b.lblTimer.caption(), "25");
    pump.type("qbp");  // typed into the box, not buzzes
    EXPECT_EQ(b.txtGAnswer.text(), "qbp");
    EXPECT_EQ(b.intPlayer, 3);
    seconds(3);
    EXPECT_EQ(b.lblValue.number(), 5000);
    EXPECT_EQ(b.lblTimer.caption(), "22");
}

struct TypedCase {
    const char* typed;
    bool right;
};

class TypedAnswer : public Gibberish, public ::testing::WithParamInterface<TypedCase> {};

// Nothing is trimmed and case counts: only the four accepted spellings win.
TEST_P(TypedAnswer, IsRightOnlyWhenItIsExactlyOneOfTheAcceptedAnswers) {
    face(3, 1001);
    pump.press(U'q');
    pump.type(GetParam().typed);
    pump.enter();
    EXPECT_FALSE(b.txtGAnswer.enabled());
    EXPECT_EQ(b.txtGAnswer.back_color(), GetParam().right ? kGreen : kRed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedAnswer,
    ::testing::Values(TypedCase{"To be or not to be, that is the question.", true},
                      TypedCase{"To be or not to be, that is the question", true},
                      TypedCase{"to be or not to be, that is the question", true},
                      TypedCase{"to be or not to be that is the question", true},
                      TypedCase{"To be or not to be that is the question", false},
                      TypedCase{"To be or not to be, that is the question. ", false},
                      TypedCase{" to be or not to be that is the question", false},
                      TypedCase{"TO BE OR NOT TO BE, THAT IS THE QUESTION", false}, TypedCase{"", false},
                      TypedCase{"To be or not to be, that is the question (Hamlet - 3.1.64)", false}));

TEST_F(Gibberish, ARightAnswerShowsTheLineOnGreenForFiveSecondsThenScoresTheValueAndBeeps) {
    face(3, 1001);
    seconds(17);
    ASSERT_EQ(b.lblValue.number(), 3300);
    pump.press(U'q');
    pump.type("to be or not to be that is the question");
    pump.enter();
    EXPECT_EQ(b.txtGAnswer.text(), "To be or not to be, that is the question (Hamlet - 3.1.64)");
    EXPECT_EQ(b.txtGAnswer.back_color(), kGreen);
    EXPECT_FALSE(b.txtGAnswer.has_focus());
    pump.advance(4999);
    EXPECT_EQ(b.lblQ.caption(), "0");
    EXPECT_EQ(b.lblValue.number(), 3300) << "the run-down stands still until the result";
    pump.advance(1);
    EXPECT_EQ(b.lblQ.caption(), "3300");
    EXPECT_EQ(b.lblQ.back_color(), kGreen);
    EXPECT_EQ(pump.beeps(), 1);
    EXPECT_EQ(b.lblr.number(), 4);
    EXPECT_FALSE(b.txtGAnswer.visible());
    EXPECT_EQ(b.txtGAnswer.back_color(), 0xFFFFFFu);
    EXPECT_EQ(clues_shown(), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Gibberish, AWrongAnswerShowsRedForASecondCostsTheValueAndTheRunDownGoesOn) {
    face(3, 1001);
    seconds(17);
    pump.press(U'q');
    pump.type("To be, or not");
    pump.enter();
    EXPECT_EQ(b.txtGAnswer.text(), "To be, or not");
    EXPECT_EQ(b.txtGAnswer.back_color(), kRed);
    pump.advance(1000);
    EXPECT_EQ(b.lblQ.caption(), "-3300");
    EXPECT_EQ(b.lblQ.back_color(), kRed);
    EXPECT_FALSE(b.txtGAnswer.visible());
    EXPECT_EQ(b.txtGAnswer.text(), "");
    EXPECT_EQ(b.lblValue.number(), 3300);
    EXPECT_TRUE(b.lblClue1.visible()) << "a clue once shown stays";
    pump.advance(1000);
    EXPECT_EQ(b.lblValue.number(), 3200);
    pump.press(U'p');  // anyone may buzz again
    EXPECT_EQ(b.intPlayer, 3);
    EXPECT_EQ(pump.beeps(), 0);
}

TEST_F(Gibberish, APlayerWhoTypesForTwentyFiveSecondsLosesTheValueAndTheRunDownGoesOn) {
    face(3, 1001);
    seconds(17);
    pump.press(U'q');
    pump.type("To be");
    std::vector<std::string> seen;
    pump.on_message = [&](const Message& m) {
        seen.push_back(m.text);
        EXPECT_FALSE(b.txtGAnswer.visible());
        EXPECT_EQ(b.lblQ.caption(), "0") << "charged after the message";
    };
    seconds(24);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(b.txtGAnswer.visible());
    seconds(1);
    EXPECT_EQ(seen, std::vector<std::string>{"You shouldn't have buzzed in!"});
    EXPECT_EQ(b.lblQ.caption(), "-3300");
    EXPECT_EQ(b.txtGAnswer.text(), "");
    seconds(1);
    EXPECT_EQ(b.lblValue.number(), 3200);
}

// Once the box has been answered or holds the revealed line, the board has the
// keys again; a buzz then must not reopen the box, nor take over the result.
TEST_F(Gibberish, ABuzzWhileAResultIsPendingNeitherReopensTheBoxNorTakesTheResult) {
    face(3, 1001);
    pump.press(U'q');
    pump.type("To be or not to be, that is the question.");
    pump.enter();
    pump.press(U'p');
    EXPECT_EQ(b.intPlayer, 1);
    EXPECT_FALSE(b.txtGAnswer.enabled());
    EXPECT_EQ(b.lblAPlayer.caption(), "Answer Ann");
    pump.advance(5000);
    EXPECT_EQ(b.lblQ.caption(), "5000");
    EXPECT_EQ(b.lblP.caption(), "0");
}

TEST_F(Gibberish, ABuzzWhileAWrongAnswerIsPendingLeavesTheChargeWithThePlayerWhoAnswered) {
    face(3, 1001);
    pump.press(U'q');
    pump.type("nonsense");
    pump.enter();
    pump.press(U'p');
    pump.enter();  // the board ignores it; the box is disabled
    pump.advance(1000);
    EXPECT_EQ(b.lblQ.caption(), "-5000");
    EXPECT_EQ(b.lblP.caption(), "0");
    EXPECT_FALSE(b.txtGAnswer.visible());
}

TEST_F(Gibberish, AfterTheRevealTheNextQuestionCountsItsFullFifteenSeconds) {
    face(3, 1001);
    seconds(57);
    ASSERT_TRUE(b.state_is(state::CTopic1));
    EXPECT_FALSE(b.tmrTimer.enabled());
    pump.advance(321);  // off the old one-second beat
    pump.press(U'1');
    wait_for_question(pump);
    const auto back = pump.now();
    EXPECT_EQ(b.lblTimer.caption(), "15");
    while (b.state_is(state::Question)) {
        pump.advance(1);
    }
    EXPECT_EQ(pump.now() - back, 15000);
}

// A gibberish topic left on the board can be chosen in round 2, while the
// round indicator still reads 1 as the question goes up.
TEST_F(Gibberish, ChosenAtQuestionEightItIsWorthTwiceFromTheStartAndRunsDownWhenTheBoardIsBack) {
    testing::seat_players(pump, {"Ann", "Bob"});
    pump.advance(3000);
    testing::play_to(pump, 3, U'1');
    const auto id = b.intSlot3;
    ASSERT_GT(id, 1000);
    testing::play_question(pump, U'1');  // it moves up to topic 2
    while (b.lblr.number() < 8) {
        testing::play_question(pump, U'3');  // topic 2 stays
    }
    ASSERT_EQ(b.intSlot2, id);
    pump.press(U'2');
    while (!b.state_is(state::Question)) {
        pump.advance(1);
    }
    EXPECT_FALSE(b.visible()) << "the round card is still up";
    EXPECT_EQ(b.lblValue.caption(), "10000");
    EXPECT_FALSE(b.tmrTimer.enabled());
    wait_for_question(pump);
    EXPECT_TRUE(b.tmrTimer.enabled());
    EXPECT_EQ(b.lblValue.caption(), "10000");
    seconds(1);
    EXPECT_EQ(b.lblValue.caption(), "9800");
    EXPECT_EQ(clues_shown(), 0);
}

}  // namespace
}  // namespace qf
