/*
 * Plays single multiple-choice questions through the headless pump and checks scores, plate and
 * choice colours, messages and both countdowns. face_question seats Ann and Bob, plays to question
 * n, picks topic 1 and waits for the question. It then looks the item up, so the helpers can
 * derive the right key, a wrong key and the reveal message. on_message callbacks inspect the board
 * at the moment each message is shown, which is how the tests prove what is scored before or after
 * a message. BuzzKeys checks which plate keys buzz with one, two or three players.
 */
#include <gtest/gtest.h>

#include "content/banks.h"
#include "support/scenario.h"

namespace qf {
namespace {

using testing::wait_for_question;

// Ann (left plate, q) and Bob (right plate, p) face question n with its
// countdown just started.
class MultipleChoice : public ::testing::Test {
protected:
    void face_question(int n = 1) {
        testing::seat_players(pump, {"Ann", "Bob"});
        pump.advance(3000);
        testing::play_to(pump, n);
        pump.press(U'1');
        wait_for_question(pump);
        ASSERT_TRUE(b.state_is(state::Question));
        // Ids up to 1000 are multiple choice here. Failing this stops the test before item is used
        // as non-null.
        ASSERT_LE(b.intQuestion, 1000) << "question " << n << " is multiple choice";
        item = content::find_multiple_choice(b.intQuestion);
        ASSERT_NE(item, nullptr);
        pump.advance(5);  // the round indicator settles the value
    }

    // item->correct runs from 1 to 4 and maps to the digit key of the same number.
    [[nodiscard]] char32_t right_key() const { return static_cast<char32_t>(U'0' + item->correct); }
    // The next digit, wrapping 4 to 1: correct 2 gives '3', and correct 4 gives '1'.
    [[nodiscard]] char32_t wrong_key() const { return item->correct == 4 ? U'1' : right_key() + 1; }
    [[nodiscard]] std::string correct_was() const {
        static constexpr const char* kSpelled[] = {"one", "two", "three", "four"};
        // Both arrays are indexed by correct - 1. Correct 3 gives "The correct answer was number
        // three, " followed by the third choice's text.
        return std::string("The correct answer was number ") + kSpelled[item->correct - 1] + ", " +
               std::string(item->choices[static_cast<std::size_t>(item->correct - 1)]);
    }
    [[nodiscard]] std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : pump.messages()) {
            out.push_back(m.text);
        }
        return out;
    }

    HeadlessPump pump;
    FrmGame& b = (pump.start(), pump.board());
    const content::MultipleChoiceItem* item = nullptr;
};

TEST_F(MultipleChoice, ARightAnswerScoresTheValueAndShowsItBeforeTheMessage) {
    face_question();
    const auto value = item->value;
    pump.press(U'q');
    EXPECT_TRUE(b.state_is(state::Answer));
    EXPECT_EQ(b.intPlayer, 1);
    EXPECT_EQ(b.lblAPlayer.caption(), "Answer Ann");
    EXPECT_TRUE(b.lblAPlayer.visible());
    // The answer countdown starts at 6 seconds.
    EXPECT_EQ(b.lblTimer.caption(), "6");

    bool seen = false;
    // Runs as the message appears, so these checks prove that the score and both greens are set
    // before "CORRECT!" is shown.
    pump.on_message = [&](const Message& m) {
        ASSERT_EQ(m.text, "CORRECT!");
        EXPECT_EQ(m.title, "Quillfray");
        EXPECT_EQ(b.lblQ.number(), value);
        EXPECT_EQ(b.lblQ.back_color(), kGreen);
        EXPECT_EQ(b.choice(item->correct)->back_color(), kGreen);
        seen = true;
    };
    pump.press(right_key());
    EXPECT_TRUE(seen);
    EXPECT_EQ(texts(), std::vector<std::string>{"CORRECT!"});
    EXPECT_FALSE(b.tmrTimer.enabled());
    EXPECT_EQ(b.lblP.caption(), "0");
    EXPECT_EQ(b.lblr.caption(), "2") << "the next topic choice has begun";

    // After 2000 ms the plate colour returns to rest, but the score stays.
    pump.advance(2000);
    EXPECT_EQ(b.lblQ.back_color(), kPlateRest);
    EXPECT_EQ(b.lblQ.number(), value);
}

TEST_F(MultipleChoice, AWrongAnswerCostsTheValueAndThenNamesTheCorrectChoice) {
    face_question();
    const auto value = item->value;
    pump.press(U'p');
    std::vector<std::pair<std::string, Color>> seen;  // message, colour of the chosen choice then
    const int chosen = static_cast<int>(wrong_key() - U'0');
    pump.on_message = [&](const Message& m) {
        seen.emplace_back(m.text, b.choice(chosen)->back_color());
        EXPECT_EQ(b.lblP.number(), -value) << m.text;
        EXPECT_EQ(b.lblP.back_color(), kRed) << m.text;
        // During "WRONG" the correct choice is still yellow. By the reveal that follows, it is
        // green.
        EXPECT_EQ(b.choice(item->correct)->back_color(), m.text == "WRONG" ? kChoiceYellow : kGreen) << m.text;
    };
    pump.press(wrong_key());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("WRONG"), kRed));
    EXPECT_EQ(seen[1].first, correct_was());
    EXPECT_EQ(b.lblP.caption(), std::to_string(-value)) << "a score may go below zero";
    EXPECT_EQ(b.lblQ.caption(), "0");
}

TEST_F(MultipleChoice, APlayerWhoBuzzesAndNeverAnswersLosesTheValueAfterBothMessages) {
    face_question();
    const auto value = item->value;
    pump.advance(2500);  // mid-second: the answer countdown keeps the reading countdown's beat
    pump.press(U'q');
    std::vector<std::string> shown;
    pump.on_message = [&](const Message& m) {
        // Through both messages the score is still 0; the value is deducted only after the second
        // one.
        EXPECT_EQ(b.lblQ.caption(), "0") << "still unscored during: " << m.text;
        EXPECT_EQ(b.lblTimer.caption(), "0");
        shown.push_back(m.text);
    };
    std::vector<std::string> countdown;
    // Samples every 100 ms, capped at 6000 ms, and stops as soon as the state leaves Answer.
    for (int ms = 0; ms < 6000 && b.state_is(state::Answer); ms += 100) {
        pump.advance(100);
        countdown.push_back(b.lblTimer.caption());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{correct_was(), "You shouldn't have buzzed in!"}));
    EXPECT_EQ(b.lblQ.number(), -value);
    EXPECT_EQ(b.lblQ.back_color(), kRed);
    EXPECT_FALSE(b.lblTimer.visible());
    EXPECT_FALSE(b.tmrTimer.enabled());
    // Five whole seconds of 5..1, the last tick ends it: between 5 and 6 seconds after the buzz.
    EXPECT_GE(countdown.size(), 50u);
    EXPECT_LE(countdown.size(), 60u);
}

TEST_F(MultipleChoice, WhenNobodyBuzzesTheCountdownRunsFifteenSecondsAndNamesTheAnswer) {
    face_question();
    std::vector<std::string> seen{b.lblTimer.caption()};
    // The first sample, read before the loop, shows 15. Fourteen more one-second steps bring it to
    // 1 with no message yet.
    for (int s = 1; s < 15; ++s) {
        pump.advance(1000);
        seen.push_back(b.lblTimer.caption());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"15", "14", "13", "12", "11", "10", "9", "8", "7", "6", "5", "4", "3",
                                              "2", "1"}));
    EXPECT_TRUE(pump.messages().empty());
    // The sixteenth second ends the countdown, reveals the answer and leaves both scores at 0.
    pump.advance(1000);
    EXPECT_EQ(texts(), std::vector<std::string>{correct_was()});
    EXPECT_EQ(b.choice(item->correct)->back_color(), kGreen);
    EXPECT_EQ(b.lblQ.caption(), "0");
    EXPECT_EQ(b.lblP.caption(), "0");
    EXPECT_FALSE(b.lblTimer.visible());
    EXPECT_EQ(b.lblr.caption(), "2");
}

TEST_F(MultipleChoice, KeysThatMeanNothingInTheStateAreIgnored) {
    face_question();
    pump.type("1234QBPb");  // digits while reading, capitals, and the middle plate of a two-player game
    EXPECT_TRUE(b.state_is(state::Question));
    EXPECT_FALSE(b.lblAPlayer.visible());
    pump.press(U'q');
    pump.type("pqbx");  // a second buzz while Ann holds the turn
    EXPECT_TRUE(b.state_is(state::Answer));
    EXPECT_EQ(b.intPlayer, 1);
    EXPECT_TRUE(pump.messages().empty());
}

TEST_F(MultipleChoice, RoundTwoQuestionsAreWorthTwiceTheirValue) {
    // Question 8 falls in round two, so both the shown value and the score are doubled.
    face_question(8);
    const auto value = item->value;
    EXPECT_EQ(b.lblValue.number(), 2 * value);
    pump.press(U'p');
    pump.press(right_key());
    EXPECT_EQ(b.lblP.number(), 2 * value);
}

struct BuzzCase {
    int players;
    char32_t key;
    int player;  // 0: the key does not buzz
};

class BuzzKeys : public ::testing::TestWithParam<BuzzCase> {};

TEST_P(BuzzKeys, OnlyThePlatesInPlayBuzz) {
    const auto& c = GetParam();
    HeadlessPump pump;
    pump.start();
    const std::vector<std::string> all{"Ann", "Bob", "Cy"};
    // Seats the first c.players names, so one player is Ann alone.
    testing::seat_players(pump, {all.begin(), all.begin() + c.players});
    pump.advance(3000);
    pump.press(U'1');
    wait_for_question(pump);
    FrmGame& b = pump.board();
    pump.press(c.key);
    EXPECT_EQ(b.lblCheckpoint.caption(), c.player == 0 ? state::Question.name : state::Answer.name);
    EXPECT_EQ(b.lblAPlayer.visible(), c.player != 0);
    if (c.player != 0) {
        EXPECT_EQ(b.intPlayer, c.player);
        EXPECT_EQ(b.lblAPlayer.caption(), "Answer " + b.name_plate(c.player)->caption());
    }
}

// One player buzzes only on b, as plate 2. Two players use q and p, as plates 1 and 3. Three
// players use all three. Capital letters never buzz.
INSTANTIATE_TEST_SUITE_P(Plates, BuzzKeys,
                         ::testing::Values(BuzzCase{1, U'b', 2}, BuzzCase{1, U'q', 0}, BuzzCase{1, U'p', 0},
                                           BuzzCase{2, U'q', 1}, BuzzCase{2, U'p', 3}, BuzzCase{2, U'b', 0},
                                           BuzzCase{3, U'q', 1}, BuzzCase{3, U'b', 2}, BuzzCase{3, U'p', 3},
                                           BuzzCase{3, U'Q', 0}, BuzzCase{3, U'B', 0}, BuzzCase{3, U'P', 0}),
                         [](const ::testing::TestParamInfo<BuzzCase>& param_info) {
                             const auto& c = param_info.param;
                             // Builds names such as "3PlayersLowerq". Checking the key against 'a'
                             // tells lower case from upper, which keeps each name unique.
                             return std::to_string(c.players) + "Players" + (c.key >= U'a' ? "Lower" : "Upper") +
                                    static_cast<char>(c.key);
                         });

}  // namespace
}  // namespace qf
