/*
 * Checks how the game draws and offers topics: three slots on the board, slot 3 taking a fresh
 * draw for each question, the slots below a chosen one moving up, ids already drawn being drawn
 * again, gibberish items at questions 3 and 10, and the three categories offered in a drawn order
 * at question 15. Questions are ended directly by stopping the countdown and setting the state,
 * and the tests count single-millisecond loader ticks after that. One test plays 200 seeded games
 * with fixed or random keys; others script the random numbers to force redraws and check that
 * every scripted number is used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "content/banks.h"
#include "support/scenario.h"

namespace qf {
namespace {

using testing::drawing;

bool is_gibberish(std::int16_t id) { return content::find_gibberish(id) != nullptr; }

// Falls back to a text naming the id, so a failing comparison shows which id had no row.
std::string title_of(std::int16_t id) {
    if (const auto* item = content::find_multiple_choice(id)) {
        return std::string(item->topic);
    }
    if (const auto* item = content::find_gibberish(id)) {
        return std::string(item->topic);
    }
    return "(no item " + std::to_string(id) + ")";
}

// Multiple-choice rows give their question and gibberish rows their sentence, which the board
// shows as the question.
std::string question_of(std::int16_t id) {
    if (const auto* item = content::find_multiple_choice(id)) {
        return std::string(item->question);
    }
    if (const auto* item = content::find_gibberish(id)) {
        return std::string(item->sentence);
    }
    return "(no item " + std::to_string(id) + ")";
}

std::string category_title(std::int16_t number) {
    const auto* category = content::find_category(number);
    return category ? std::string(category->title) : "(no category " + std::to_string(number) + ")";
}

// Pairs a slot's id with its caption; operator<< lets gtest print both on a failure.
struct Slot {
    std::int16_t id;
    std::string caption;
    friend bool operator==(const Slot&, const Slot&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Slot& s) { return os << s.id << " \"" << s.caption << '"'; }
};

// What a slot should hold when it offers item id.
Slot offering(std::int16_t id) { return {id, title_of(id)}; }

// Reads the three slots in board order, slot 1 first.
std::vector<Slot> slots(const FrmGame& b) {
    return {
        {b.intSlot1, b.lblTopic1.caption()}, {b.intSlot2, b.lblTopic2.caption()}, {b.intSlot3, b.lblTopic3.caption()}};
}

using testing::wait_for_question;

// The question ends as a countdown or an answer ends it, and the next question
// number is drawn at once; the tests here count the loader ticks after it.
void close_question(HeadlessPump& pump) {
    pump.board().tmrTimer.stop();
    pump.board().set_state(state::CTopic);
}

// Returns the captions of the cards shown between the key press and the question.
std::vector<std::string> choose(HeadlessPump& pump, char32_t key) {
    pump.press(key);
    return wait_for_question(pump);
}

// Questions 1 and 8 open a round, so a round card comes before the question card, and this takes
// precedence over the gibberish card; at other questions a gibberish item adds its own card after
// the question card.
std::vector<std::string> expected_cards(int question, bool gibberish) {
    if (question == 1 || question == 8) {
        return {"Round", "Question"};
    }
    if (gibberish) {
        return {"Question", "Gibberish Question"};
    }
    return {"Question"};
}

TEST(Draw, OffersEveryMultipleChoiceItemAtMostOnceAndEndsOnTheThreeCategoriesOverManyGames) {
    const std::set<std::string> category_titles{"Major Characters", "Minor Characters", "Famous Quotations"};
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        HeadlessPump pump(seed);
        testing::welcome_two_players(pump);
        FrmGame& b = pump.board();
        // Each game keeps to one way of choosing: always 1, always 2, always 3, or at random.
        std::mt19937 dice(seed);
        const auto next_key = [&] {
            // Seed 5 gives 5 % 4 = 1, so key '2' every time; seed 7 gives 3, so dice() % 3 picks
            // the key anew at each question.
            const auto k = seed % 4 == 3 ? dice() % 3 : seed % 4;
            return static_cast<char32_t>(U'1' + k);
        };

        for (int n = 1; n <= 14; ++n) {
            SCOPED_TRACE(::testing::Message() << "question " << n);
            // Each question starts with the loader finished and lblr showing n.
            ASSERT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
            ASSERT_EQ(b.lblr.number(), n);
            // Slot 3 must offer the draw for the current question.
            EXPECT_EQ(b.intSlot3, b.intPickQ[n]);
            for (const Slot& slot : slots(b)) {
                EXPECT_EQ(slot, offering(slot.id));
            }
            const char32_t key = next_key();
            // key - U'1' maps '1' to '3' onto index 0 to 2 of the slots as they were before the
            // press.
            const auto chosen = slots(b)[key - U'1'].id;
            const auto cards = choose(pump, key);
            ASSERT_TRUE(b.visible() && b.state_is(state::Question));
            EXPECT_EQ(b.intQuestion, chosen);
            EXPECT_EQ(b.lblQuestion.caption(), question_of(chosen));
            EXPECT_EQ(cards, expected_cards(n, is_gibberish(chosen)));
            close_question(pump);
            // There is no advance after question 14, so the ticks below count from the draw for
            // question 15.
            if (n < 14) {
                pump.advance(5);
            }
        }

        // The two opening draws and the twelve multiple-choice questions must be 14 different ids
        // within 1 to 36.
        std::set<int> multiple_choice{b.intPickA, b.intPickB};
        for (int n = 1; n <= 14; ++n) {
            // Questions 3 and 10 are gibberish draws and are checked separately.
            if (n != 3 && n != 10) {
                EXPECT_GE(b.intPickQ[n], 1) << "intPickQ" << n;
                EXPECT_LE(b.intPickQ[n], 36) << "intPickQ" << n;
                multiple_choice.insert(b.intPickQ[n]);
            }
        }
        EXPECT_EQ(multiple_choice.size(), 14u);
        for (int n : {3, 10}) {
            EXPECT_GE(b.intPickQ[n], 1001) << "intPickQ" << n;
            EXPECT_LE(b.intPickQ[n], 1006) << "intPickQ" << n;
        }
        // The two gibberish draws must differ.
        EXPECT_NE(b.intPickQ[3], b.intPickQ[10]);

        // Question 15: one category per loader tick in the drawn order, then the choice.
        ASSERT_EQ(b.lblr.caption(), "15");
        // strClue1 to strClue3 hold the drawn category order as digit strings, some ordering of 1,
        // 2 and 3.
        const std::vector<std::string> order{b.strClue1, b.strClue2, b.strClue3};
        EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), (std::set<std::string>{"1", "2", "3"}));
        // One category is placed per tick: after tick t, slots 1 to t hold categories in the drawn
        // order and the later slots show no category title yet.
        for (std::size_t placed = 1; placed <= 3; ++placed) {
            pump.advance(1);
            ASSERT_EQ(b.lblCheckpoint.caption(), state::CTopic.name) << "tick " << placed;
            const auto now = slots(b);
            for (std::size_t k = 0; k < 3; ++k) {
                if (k < placed) {
                    const auto category = static_cast<std::int16_t>(std::stoi(order[k]));
                    EXPECT_EQ(now[k], (Slot{category, category_title(category)})) << "tick " << placed;
                } else {
                    EXPECT_FALSE(category_titles.contains(now[k].caption)) << "tick " << placed << ", slot " << k + 1;
                }
            }
        }
        // A fourth tick ends the loader at CTopic1 with all three titles offered.
        pump.advance(1);
        ASSERT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
        std::set<std::string> offered;
        for (const Slot& slot : slots(b)) {
            offered.insert(slot.caption);
        }
        EXPECT_EQ(offered, category_titles);

        const char32_t key = next_key();
        const auto chosen = slots(b)[key - U'1'].id;
        pump.press(key);
        EXPECT_EQ(b.intCategory, chosen);
        // Choosing a category stores its number in intCategory, sets intQuestion to 4 and leaves
        // lblG at 0.
        EXPECT_EQ(b.intQuestion, 4);
        EXPECT_EQ(b.lblG.caption(), "0");
    }
}

// One game of Ann and Bob, at the first topic choice.
class OneGame : public ::testing::Test {
protected:
    // SetUp only checks; the players were already welcomed in b's initialiser.
    void SetUp() override {
        ASSERT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
        ASSERT_EQ(b.lblr.caption(), "1");
        ASSERT_TRUE(b.visible());
    }
    // Plays the question under the key and ends it; the next topics stand.
    void play(char32_t key) {
        choose(pump, key);
        ASSERT_TRUE(b.state_is(state::Question));
        close_question(pump);
        // 5 ms is enough for the loader to refill the slots, as the assertion below checks.
        pump.advance(5);
        ASSERT_TRUE(b.state_is(state::CTopic1));
    }

    HeadlessPump pump;
    // pump is declared first, so the comma expression can welcome the players on it before taking
    // the board.
    FrmGame& b = (testing::welcome_two_players(pump), pump.board());
};

TEST_F(OneGame, OffersTheTwoOpeningDrawsAndTheFirstQuestionsDrawAtQuestionOne) {
    // Opening order: draw A in slot 1, draw B in slot 2 and question 1's draw in slot 3.
    EXPECT_EQ(slots(b), (std::vector<Slot>{offering(b.intPickA), offering(b.intPickB), offering(b.intPickQ[1])}));
}

TEST_F(OneGame, ChoosingTopicOnePlaysItAndMovesTheTopicsBelowUp) {
    const auto a = b.intPickA;
    const auto second = b.intPickB;
    const auto q1 = b.intPickQ[1];
    choose(pump, U'1');
    EXPECT_EQ(b.intQuestion, a);
    EXPECT_EQ(b.lblQuestion.caption(), question_of(a));
    // Right after the press, before the loader runs, slots 1 and 2 already show B and question 1's
    // draw.
    EXPECT_EQ(slots(b)[0], offering(second));
    EXPECT_EQ(slots(b)[1], offering(q1));

    close_question(pump);
    pump.advance(5);
    // After the loader runs, slot 3 holds question 2's draw, and choosing slot 1 again moves the
    // slots up the same way.
    EXPECT_EQ(slots(b), (std::vector<Slot>{offering(second), offering(q1), offering(b.intPickQ[2])}));
    choose(pump, U'1');
    EXPECT_EQ(b.intQuestion, second);
    EXPECT_EQ(slots(b)[0], offering(q1));
    EXPECT_EQ(slots(b)[1], offering(b.intPickQ[2]));
}

TEST_F(OneGame, ChoosingTopicThreeEveryTimePlaysEachFreshDrawAndKeepsTheOpeningDrawsOffered) {
    // Taking slot 3 each time leaves the opening draws in slots 1 and 2 for all 14 questions.
    for (int n = 1; n <= 14; ++n) {
        EXPECT_EQ(slots(b)[0], offering(b.intPickA)) << "question " << n;
        EXPECT_EQ(slots(b)[1], offering(b.intPickB)) << "question " << n;
        choose(pump, U'3');
        EXPECT_EQ(b.intQuestion, b.intPickQ[n]) << "question " << n;
        close_question(pump);
        pump.advance(5);
    }
}

TEST_F(OneGame, TypingOneTwiceQuicklyChoosesOnlyOnce) {
    const auto a = b.intPickA;
    const auto second = b.intPickB;
    const auto q1 = b.intPickQ[1];
    pump.press(U'1');
    pump.press(U'1');
    // The second press lands while the state is Topic and chooses nothing; slot 3 still repeats
    // question 1's draw until the loader refills it.
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Topic.name);
    EXPECT_EQ(b.intQuestion, a);
    EXPECT_EQ(slots(b), (std::vector<Slot>{offering(second), offering(q1), offering(q1)}));
    wait_for_question(pump);
    EXPECT_EQ(b.lblQuestion.caption(), question_of(a));
}

TEST_F(OneGame, DrawsAgainWhileADrawHitsAnIdTheGameHasAlreadyDrawn) {
    choose(pump, U'3');
    // fresh is the lowest id not yet drawn: with draws 1, 2 and 5 it is 3.
    std::int16_t fresh = 1;
    while (fresh == b.intPickA || fresh == b.intPickB || fresh == b.intPickQ[1]) {
        ++fresh;
    }
    // The first number draws the player the prompt names.
    pump.script_random({drawing(1, 2), drawing(b.intPickA, 36), drawing(b.intPickB, 36), drawing(b.intPickQ[1], 36),
                        drawing(fresh, 36)});
    // Closing the question draws question 2 at once; the draws hitting A, B and question 1's draw
    // are each redrawn until fresh is taken, using up the whole script.
    close_question(pump);
    EXPECT_EQ(b.intPickQ[2], fresh);
    EXPECT_EQ(pump.scripted_left(), 0u);
    pump.advance(5);

    for (int n = 2; n <= 8; ++n) {
        play(U'3');
    }
    choose(pump, U'3');
    // Gibberish ids are offset by kGibberishIdBase, so first is the 1 to 6 index of round 1's
    // gibberish draw.
    const int first = b.intPickQ[kGibberishQuestionOfRound1] - kGibberishIdBase;
    // other is the next index, wrapping 6 to 1, so it never equals first: first 4 gives 5, and
    // first 6 gives 1.
    const int other = first % 6 + 1;
    // Both draws equal to round 1's gibberish item are refused before other is taken.
    pump.script_random({drawing(1, 2), drawing(first, 6), drawing(first, 6), drawing(other, 6)});
    close_question(pump);
    EXPECT_EQ(b.intPickQ[kGibberishQuestionOfRound2], kGibberishIdBase + other);
    EXPECT_EQ(pump.scripted_left(), 0u);
    pump.advance(5);

    for (int n = 10; n <= 13; ++n) {
        play(U'3');
    }
    choose(pump, U'3');
    // The second category is drawn again while it equals the first, the third while it equals either.
    pump.script_random(
        {drawing(1, 2), drawing(2, 3), drawing(2, 3), drawing(3, 3), drawing(2, 3), drawing(3, 3), drawing(1, 3)});
    close_question(pump);
    // Trace: 2 is taken first; 2 repeats and 3 is taken second; 2 and 3 repeat and 1 is taken
    // third, giving 231.
    EXPECT_EQ(b.strClue1 + b.strClue2 + b.strClue3, "231");
    EXPECT_EQ(pump.scripted_left(), 0u);
    // Three placement ticks and one more reach CTopic1, with the slots in the drawn order.
    pump.advance(4);
    EXPECT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
    EXPECT_EQ(slots(b),
              (std::vector<Slot>{{2, "Minor Characters"}, {3, "Famous Quotations"}, {1, "Major Characters"}}));
}

TEST(DrawGibberish, AGibberishItemPassedOverAtQuestionThreeIsPlayedLaterWithThatQuestionsNumber) {
    struct Case {
        std::u32string keys;  // one per question; the last plays the gibberish item
        std::vector<std::string> cards;
    };
    // Question 8 opens round 2 with its own card in place of the gibberish card.
    for (const auto& c :
         {Case{U"33111", {"Question", "Gibberish Question"}}, Case{U"33113331", {"Round", "Question"}}}) {
        // The number of keys is the question at which the gibberish item is played.
        const int plays_at = static_cast<int>(c.keys.size());
        SCOPED_TRACE(::testing::Message() << "played at question " << plays_at);
        HeadlessPump pump;
        testing::welcome_two_players(pump);
        FrmGame& b = pump.board();
        for (int n = 1; n < plays_at; ++n) {
            choose(pump, c.keys[static_cast<std::size_t>(n - 1)]);
            close_question(pump);
            pump.advance(5);
        }
        ASSERT_TRUE(is_gibberish(b.intPickQ[3]));
        // By then the item has moved up to slot 1.
        EXPECT_EQ(slots(b)[0], offering(b.intPickQ[3]));

        const auto cards = choose(pump, c.keys.back());
        EXPECT_EQ(b.intQuestion, b.intPickQ[3]);
        // lblr shows the question the item is played at, not 3.
        EXPECT_EQ(b.lblr.number(), plays_at);
        EXPECT_EQ(cards, c.cards);
        ASSERT_TRUE(b.visible() && b.state_is(state::Question));
        EXPECT_EQ(b.lblQuestion.caption(), question_of(b.intPickQ[3]));
        // A gibberish question shows no multiple-choice answers.
        EXPECT_FALSE(b.lblChoice1.visible());
    }
}

}  // namespace
}  // namespace qf
