/*
 * Checks the round indicator and the board's background colour across a game: hidden during setup,
 * round 1, then round 2 from question 8, and gone before the final round. It also checks that a
 * change to any score plate's caption starts the flash timer, and that coloured plates return to
 * rest with the timer off. The play_to helper seats two players and plays up to the topic choice
 * of the given question; most tests then press a topic key and step time in 1 ms increments to see
 * exactly when the board changes.
 */
#include <gtest/gtest.h>

#include "support/scenario.h"

namespace qf {
namespace {

using testing::end_question;
using testing::play_question;
using testing::wait_for_question;

// The board at the topic choice of the given question.
void play_to(HeadlessPump& pump, int question) {
    testing::welcome_two_players(pump);
    testing::play_to(pump, question);
}

TEST(RoundIndicator, IsHiddenThroughSetupAndReadsRoundOneFromTheFirstTopicPrompt) {
    HeadlessPump pump;
    pump.start();
    FrmGame& b = pump.board();
    // The setup look: round label and number hidden, background in the round-1 colour.
    const auto as_at_setup = [&] {
        return !b.lblRound.visible() && !b.lblQNumber.visible() && b.back_color() == kRound1Color;
    };
    EXPECT_TRUE(as_at_setup());
    testing::seat_players(pump, {"Ann", "Bob"});
    ASSERT_EQ(b.lblCheckpoint.caption(), state::Intro.name);
    // Steps 1 ms at a time, for at most 20 s, while the question counter still reads 0, checking
    // the setup look at every step.
    while (b.lblr.reads("0") && pump.now() < 20000) {
        ASSERT_TRUE(as_at_setup()) << "at " << pump.now() << " ms in state " << b.lblCheckpoint.caption();
        pump.advance(1);
    }
    ASSERT_EQ(b.lblr.caption(), "1");
    // The labels appear a few milliseconds after the counter changes, hence the extra 5 ms.
    pump.advance(5);
    EXPECT_TRUE(b.lblRound.visible());
    EXPECT_TRUE(b.lblQNumber.visible());
    EXPECT_EQ(b.lblQNumber.caption(), "1");
    EXPECT_EQ(b.back_color(), kRound1Color);
    EXPECT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
}

TEST(RoundIndicator, TurnsToRoundTwoAndTheBoardBlueOnlyWhenQuestionEightIsPutUp) {
    HeadlessPump pump;
    play_to(pump, 8);
    FrmGame& b = pump.board();
    ASSERT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
    EXPECT_TRUE(b.lblRound.visible());
    EXPECT_EQ(b.lblQNumber.caption(), "1");
    EXPECT_EQ(b.back_color(), kRound1Color);

    pump.press(U'3');
    // Counts 1 ms steps, failing after 6000; until the question is put up, the round stays 1 and
    // the colour stays round 1.
    for (int waited = 0; !b.state_is(state::Question); ++waited) {
        ASSERT_LT(waited, 6000);
        ASSERT_EQ(b.lblQNumber.caption(), "1") << "in state " << b.lblCheckpoint.caption();
        ASSERT_EQ(b.back_color(), kRound1Color) << "in state " << b.lblCheckpoint.caption();
        pump.advance(1);
    }
    pump.advance(5);
    EXPECT_TRUE(b.lblRound.visible());
    EXPECT_EQ(b.lblQNumber.caption(), "2");
    EXPECT_EQ(b.back_color(), kRound2Color);

    // It stays so through the topic choices up to question 14.
    end_question(pump);
    // Plays each remaining question up to 14; the topic choices in between still show round 2.
    while (b.lblr.number() < 14) {
        play_question(pump);
        EXPECT_TRUE(b.lblRound.visible()) << "question " << b.lblr.caption();
        EXPECT_EQ(b.lblQNumber.caption(), "2") << "question " << b.lblr.caption();
        EXPECT_EQ(b.back_color(), kRound2Color) << "question " << b.lblr.caption();
    }
}

TEST(RoundIndicator, IsGoneAtQuestionFifteenAndTheBoardTurnsBlackWhenTheFinalRoundIsPutUp) {
    HeadlessPump pump;
    play_to(pump, 14);
    FrmGame& b = pump.board();
    pump.press(U'3');
    wait_for_question(pump);
    end_question(pump);
    // After question 14 ends, the counter reads 15 and the indicator is hidden, but the colour
    // changes only when the final question is put up.
    ASSERT_EQ(b.lblr.caption(), "15");
    EXPECT_FALSE(b.lblRound.visible());
    EXPECT_FALSE(b.lblQNumber.visible());
    EXPECT_EQ(b.back_color(), kRound2Color);

    ASSERT_EQ(b.lblCheckpoint.caption(), state::CTopic1.name);
    pump.press(U'1');
    for (int waited = 0; !b.state_is(state::Question); ++waited) {
        ASSERT_LT(waited, 6000);
        ASSERT_EQ(b.back_color(), kRound2Color) << "in state " << b.lblCheckpoint.caption();
        ASSERT_FALSE(b.lblRound.visible());
        pump.advance(1);
    }
    pump.advance(5);
    EXPECT_EQ(b.back_color(), kFinalColor);
    EXPECT_FALSE(b.lblRound.visible());
    EXPECT_FALSE(b.lblQNumber.visible());
}

TEST(ScorePlates, AnyChangeOfAPlatesCaptionSwitchesTheFlashTimerOn) {
    // A pointer to member walks the three plates, each on a fresh board, so one plate's change
    // cannot mask another's.
    for (auto plate : {&FrmGame::lblQ, &FrmGame::lblB, &FrmGame::lblP}) {
        HeadlessPump pump;
        pump.start();
        FrmGame& b = pump.board();
        ASSERT_FALSE(b.tmrMonColor.enabled());
        (b.*plate).set_caption("-500");
        EXPECT_TRUE(b.tmrMonColor.enabled()) << (b.*plate).name();
    }
}

TEST(ScorePlates, AGreenPlateReturnsToRestWithTheOthersAtTheFlashTimersNextTick) {
    HeadlessPump pump;
    testing::welcome_two_players(pump);
    FrmGame& b = pump.board();
    // Ann gains and Bob loses; the middle plate is hidden with two players.
    b.lblQ.set_caption("1000");
    b.lblQ.set_back_color(kGreen);
    b.lblP.set_caption("-500");
    b.lblP.set_back_color(kRed);
    b.lblB.set_back_color(kRed);
    ASSERT_TRUE(b.tmrMonColor.enabled());

    // The first second leaves the colours as set; the next tick restores all three plates to rest,
    // turns the timer off and leaves the captions alone.
    pump.advance(1000);
    EXPECT_EQ(b.lblQ.back_color(), kGreen);
    EXPECT_EQ(b.lblP.back_color(), kRed);
    pump.advance(1000);
    for (const Label* plate : {&b.lblQ, &b.lblB, &b.lblP}) {
        EXPECT_EQ(plate->back_color(), kPlateRest) << plate->name();
    }
    EXPECT_FALSE(b.tmrMonColor.enabled());
    EXPECT_EQ(b.lblQ.caption(), "1000");
}

}  // namespace
}  // namespace qf
