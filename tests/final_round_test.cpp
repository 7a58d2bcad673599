/*
 * Tests the final round, question 15, on the headless pump, using seeded or scripted random draws.
 * face_final_round brings a game to the round's first description. Each test then advances time in
 * 1500 ms ticks, presses buzz keys, and reads the board's labels and fields. A cycle shows seven
 * names and then a blank tick, which drops an uncaught target. A catch on the target's name is
 * worth 500, and any other buzz costs 500. The round ends after ten cycles, however many subjects
 * remain.
 */
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qf {
namespace {

using testing::drawing;

// One ticker period; each name, and the blank, lasts this long.
constexpr int kTickMs = 1500;

// The final round stands on the black board with its first target, before
// the ticker's first name.
void face_final_round(HeadlessPump& pump, const std::vector<std::string>& names) {
    pump.start();
    testing::seat_players(pump, names);
    // 3000 ms brings up the topic prompt; play_to and the '1' press then reach question 15.
    pump.advance(3000);
    testing::play_to(pump, 15);
    pump.press(U'1');
    testing::wait_for_question(pump);
    pump.advance(1);  // the loader puts up the first description
}

// Which name labels are shown, as subject numbers.
std::vector<int> names_shown(FrmGame& b) {
    std::vector<int> shown;
    // Subjects run from 1 to 9, one name label each.
    for (int k = 1; k <= 9; ++k) {
        if (b.subject_name(k)->visible()) {
            shown.push_back(k);
        }
    }
    return shown;
}

// Repeats the test over 30 seeds, so the rules hold for many different random draw orders.
TEST(FinalRound, WithNobodyBuzzingSevenDifferentNamesFlashPerCycleAndTheGameEndsAfterTenCycles) {
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        HeadlessPump pump(seed);
        face_final_round(pump, {"Ann", "Bob"});
        FrmGame& b = pump.board();
        ASSERT_TRUE(b.lblVesk.visible());
        const auto start = pump.now();
        const auto messages_before = pump.messages().size();
        int last = 0;
        // Each cycle takes 8 ticks: seven names and a blank. Ten cycles give 10 × 8 × 1500 =
        // 120000 ms, and the 5 ms advance at the end makes 120005.
        for (int cycle = 0; cycle < 10; ++cycle) {
            for (int tick = 1; tick <= 7; ++tick) {
                pump.advance(kTickMs);
                const auto shown = names_shown(b);
                ASSERT_EQ(shown.size(), 1u) << "seed " << seed << " cycle " << cycle << " tick " << tick;
                // last starts at 0, which is no subject, so the first tick cannot fail this check.
                ASSERT_NE(shown[0], last) << "seed " << seed << ": the same name twice in a row";
                ASSERT_EQ(b.lblValue.number(), shown[0]);
                ASSERT_EQ(b.intTicker, shown[0]);
                last = shown[0];
            }
            // The finished-target count rises only on the blank tick, when the uncaught target is
            // dropped.
            ASSERT_EQ(b.lblQNumber.number(), cycle) << "seed " << seed;
            pump.advance(kTickMs);
            ASSERT_TRUE(names_shown(b).empty()) << "seed " << seed << ": the blank tick shows no name";
            ASSERT_EQ(b.lblTimer.caption(), "0");
            // After the tenth blank tick the game is not yet over; it ends 5 ms later.
            if (cycle < 9) {
                ASSERT_FALSE(pump.ended()) << "seed " << seed;
                ASSERT_EQ(b.lblQNumber.number(), cycle + 1);
            }
        }
        pump.advance(5);
        ASSERT_TRUE(pump.ended()) << "seed " << seed;
        EXPECT_EQ(pump.now() - start, 120000 + 5);
        // Exactly two messages follow: the end of the game and the tie, since nobody scored.
        ASSERT_EQ(pump.messages().size(), messages_before + 2);
        EXPECT_EQ(pump.messages()[messages_before].text, "Game Over!");
        EXPECT_EQ(pump.messages()[messages_before + 1].text, "There has been a tie!  Both earned 0 points.");
    }
}

TEST(FinalRound, ABuzzOnTheTargetsNameCatchesItAndABuzzOnAnyOtherNameCostsFiveHundred) {
    HeadlessPump pump;
    face_final_round(pump, {"Ann", "Bob"});
    FrmGame& b = pump.board();
    // The target is both the loader's copy and the round's subject at the start.
    const auto target = b.intPickA;
    ASSERT_EQ(b.intSubject, target);
    ASSERT_EQ(b.lblVesk.caption().empty(), false);

    // A buzz with no name shown is wrong: it costs 500, turns the plate red, and starts the 1000
    // ms colour timer.
    pump.press(U'p');  // before the first name: nothing shown matches
    EXPECT_EQ(b.lblP.caption(), "-500");
    EXPECT_EQ(b.lblP.back_color(), kRed);
    EXPECT_EQ(b.tmrMonColor.interval(), 1000);
    pump.press(U'p');
    // Wrong buzzes add up: a second one makes -1000.
    EXPECT_EQ(b.lblP.caption(), "-1000") << "every wrong buzz costs";

    // Picks the subject after the target, with 9 wrapping to 1, so the scripted draw shows a name
    // that is surely not the target.
    const int other = target == 9 ? 1 : target + 1;
    pump.script_random({drawing(other, 9)});
    pump.advance(kTickMs);
    pump.press(U'q');
    EXPECT_EQ(b.lblQ.caption(), "-500");
    // A wrong buzz makes no beep.
    EXPECT_EQ(pump.beeps(), 0);

    pump.script_random({drawing(target, 9)});
    pump.advance(kTickMs);
    ASSERT_EQ(b.lblValue.number(), target);
    pump.press(U'q');
    // The catch brings -500 back to 0, beeps once, and counts one finished target. A new subject
    // is drawn at once, but the shown name stays.
    EXPECT_EQ(b.lblQ.caption(), "0");
    EXPECT_EQ(b.lblQ.back_color(), kGreen);
    EXPECT_EQ(pump.beeps(), 1);
    EXPECT_EQ(b.lblQNumber.caption(), "1");
    EXPECT_TRUE(b.caught(target));
    EXPECT_NE(b.intSubject, target);
    EXPECT_EQ(names_shown(b), std::vector<int>{target}) << "the caught name stays until the next tick";

    // intPickA catches up with the new subject only after the loader runs 1 ms later.
    pump.advance(1);  // the loader copies the new target
    EXPECT_EQ(b.intPickA, b.intSubject);
    // The caught name is still shown, but it is no longer the target, so buzzing it costs 500 and
    // the count stays at 1.
    pump.press(U'b');  // the caught name again: never the target any more
    EXPECT_EQ(b.lblB.caption(), "-500");
    EXPECT_EQ(b.lblQNumber.caption(), "1");
    // After the timer's 1000 ms, both plates are back to the rest colour.
    pump.advance(1000);
    EXPECT_EQ(b.lblQ.back_color(), kPlateRest);
    EXPECT_EQ(b.lblB.back_color(), kPlateRest);
}

// Two players hit the target's name in the same millisecond, before the loader
// has copied the new target: the first catches it, the second pays.
TEST(FinalRound, TwoBuzzesAtTheSameMomentOnTheTargetsNameCatchItOnce) {
    HeadlessPump pump;
    face_final_round(pump, {"Ann", "Bob"});
    FrmGame& b = pump.board();
    const auto target = b.intPickA;
    pump.script_random({drawing(target, 9)});
    pump.advance(kTickMs);
    ASSERT_EQ(b.lblValue.number(), target);

    // q is pressed first and scores 500; p, in the same millisecond, is charged 500; only one
    // target is counted.
    pump.press(U'q');
    pump.press(U'p');
    EXPECT_EQ(b.lblQ.caption(), "500");
    EXPECT_EQ(b.lblP.caption(), "-500");
    EXPECT_EQ(b.lblQNumber.caption(), "1") << "one target finished";
    EXPECT_EQ(pump.beeps(), 1);
    EXPECT_NE(b.intSubject, target);
}

TEST(FinalRound, InAOnePlayerGameTheOuterKeysScoreOnTheHiddenPlates) {
    HeadlessPump pump;
    face_final_round(pump, {"Ann"});
    FrmGame& b = pump.board();
    pump.script_random({drawing(b.intPickA, 9)});
    pump.advance(kTickMs);
    pump.press(U'p');
    // With one player, p still scores 500 on its plate even though that plate is hidden.
    EXPECT_EQ(b.lblP.caption(), "500");
    EXPECT_FALSE(b.lblP.visible());
    EXPECT_EQ(b.lblQNumber.caption(), "1");
}

TEST(FinalRound, ADroppedTargetMayComeBackAtOnce) {
    HeadlessPump pump;
    face_final_round(pump, {"Ann", "Bob"});
    FrmGame& b = pump.board();
    const auto target = b.intSubject;
    // Seven names pass unbuzzed; the next tick is the blank one, which drops the target, and the
    // scripted draw picks the same subject again.
    pump.advance(7 * kTickMs);
    pump.script_random({drawing(target, 9)});
    pump.advance(kTickMs);
    EXPECT_EQ(b.lblQNumber.caption(), "1");
    EXPECT_EQ(b.intSubject, target);
    EXPECT_FALSE(b.caught(target));
}

// Catching at every name: seven catches, a drop, then two more. The ninth catch
// leaves no subject to draw; the round must not wait for one.
TEST(FinalRound, NineCatchesLeaveNoTargetAndTheGameStillEnds) {
    HeadlessPump pump;
    face_final_round(pump, {"Ann", "Bob"});
    FrmGame& b = pump.board();
    int catches = 0;
    // The 10,000,000 ms cap stops the loop if the game never ends. Each tick's draw is scripted to
    // the current subject, so every name shown is the target.
    while (!pump.ended() && pump.now() < 10'000'000) {
        if (b.intSubject != 0) {
            pump.script_random({drawing(b.intSubject, 9)});
        }
        pump.advance(kTickMs);
        // A buzz counts only after the loader has copied the target, that is, once intPickA is not
        // 0.
        if (!pump.ended() && b.intPickA != 0 && b.lblValue.number() == b.intPickA) {
            pump.press(U'q');
            ++catches;
            // The ninth catch leaves subject 0; after the loader runs, the target and the
            // description are empty too.
            if (catches == 9) {
                EXPECT_EQ(b.intSubject, 0);
                pump.advance(1);
                EXPECT_EQ(b.intPickA, 0);
                EXPECT_EQ(b.lblVesk.caption(), "");
            }
        }
    }
    ASSERT_TRUE(pump.ended());
    EXPECT_EQ(catches, 9);
    for (int s = 1; s <= 9; ++s) {
        EXPECT_TRUE(b.caught(s)) << s;
    }
    // Nine catches at 500 each make 4500, and Ann wins alone.
    EXPECT_EQ(b.lblQ.caption(), "4500");
    EXPECT_EQ(pump.messages().back().text, "Ann WINS!  You earned 4500 points.");
}

TEST(FinalRound, WithoutATargetEveryBuzzIsWrongAndEachCycleEndsInADrop) {
    HeadlessPump pump;
    face_final_round(pump, {"Ann", "Bob"});
    FrmGame& b = pump.board();
    // Marks every subject caught, so draw_target finds none and leaves subject 0.
    for (int s = 1; s <= 9; ++s) {
        b.mark_caught(s);
    }
    b.draw_target();
    pump.advance(kTickMs);
    for (int k = 0; k < 3; ++k) {
        pump.press(U'q');
        pump.advance(kTickMs);
    }
    // Three buzzes with no target cost 3 × 500 = 1500. After four ticks the cycle has not reached
    // its blank, so the count is still 0.
    EXPECT_EQ(b.lblQ.caption(), "-1500");
    EXPECT_EQ(b.lblQNumber.caption(), "0");
    // Four more ticks reach the blank, whose drop counts one target even though there is none; the
    // game goes on.
    pump.advance(4 * kTickMs);
    EXPECT_EQ(b.lblQNumber.caption(), "1");
    EXPECT_EQ(b.intSubject, 0);
    EXPECT_FALSE(pump.ended());
}

// The round reads its own record of caught subjects; the marks the round's state shows are kept beside it:
// a caught subject's mark holds its own number (1 to 5 as text, 6 to 9 as integers), every other mark 0.
TEST(FinalRound, EachCatchMarksItsSubjectWithItsOwnNumberAndLeavesTheOtherMarksAtNought) {
    HeadlessPump pump;
    face_final_round(pump, {"Ann", "Bob"});
    FrmGame& b = pump.board();
    // Catches subjects 1 to s in turn. For example, at s = 3 the marks read "1", "2", "3" and "0"
    // for the rest.
    for (int s = 1; s <= 9; ++s) {
        b.mark_caught(s);
        const std::vector<std::string> marks{b.strChoice1,
                                             b.strChoice2,
                                             b.strChoice3,
                                             b.strChoice4,
                                             b.strAnswer,
                                             std::to_string(b.intUsed6),
                                             std::to_string(b.intUsed7),
                                             std::to_string(b.intUsed8),
                                             std::to_string(b.intUsed9)};
        for (int k = 1; k <= 9; ++k) {
            EXPECT_EQ(marks[static_cast<std::size_t>(k - 1)], k <= s ? std::to_string(k) : "0")
                << "subject " << k << " after catching 1 to " << s;
            EXPECT_EQ(b.caught(k), k <= s) << "subject " << k << " after catching 1 to " << s;
        }
    }
    // Numbers outside 1 to 9 never count as caught.
    EXPECT_FALSE(b.caught(0));
    EXPECT_FALSE(b.caught(10));
}

}  // namespace
}  // namespace qf
