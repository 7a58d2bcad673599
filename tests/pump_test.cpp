/*
 * Checks how HeadlessPump runs the board's timers and input on a virtual clock: advance moves time
 * and fires due ticks, while press and type deliver keys to whatever holds focus. The fixture
 * records the virtual time of each tmrMonColor tick, so each expectation is a list of tick times.
 * Later tests cover timers due together, message boxes that hold back ticks and keys, an ended
 * program, and typed text.
 */
#include <gtest/gtest.h>

#include "headless/headless_pump.h"

namespace qf {
namespace {

// A board timer taken over to record when it ticks.
class TimerRules : public ::testing::Test {
protected:
    void SetUp() override {
        timer.on_tick = [this] { ticks.push_back(pump.now()); };
    }

    HeadlessPump pump;
    // The comma operator runs pump.start() before board() is read; pump is declared first, so it
    // is built before this reference.
    Timer& timer = (pump.start(), pump.board().tmrMonColor);
    std::vector<std::int64_t> ticks;
};

TEST_F(TimerRules, SwitchingOnAStoppedTimerStartsItsPeriodFromNow) {
    pump.advance(300);
    timer.set_interval(100);
    timer.start();
    pump.advance(250);
    // Started at 300 with a 100 interval, the timer ticks at 400 and 500; the clock stops at 550,
    // short of 600.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{400, 500}));
}

TEST_F(TimerRules, SwitchingOnARunningTimerChangesNothing) {
    timer.set_interval(100);
    timer.start();
    pump.advance(60);
    timer.start();
    pump.advance(60);
    // The second start at 60 leaves the period alone, so the only tick is at 100 and the clock
    // ends at 120.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{100}));
}

TEST_F(TimerRules, WritingTheIntervalOfARunningTimerRestartsItsPeriod) {
    timer.set_interval(100);
    timer.start();
    pump.advance(60);
    timer.set_interval(100);
    pump.advance(100);
    // Rewriting the same interval at 60 restarts the period, so the tick lands at 160 instead of
    // 100.
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{160}));
}

TEST_F(TimerRules, AStoppedTimerAndAZeroIntervalNeverTick) {
    timer.set_interval(100);
    timer.start();
    pump.advance(50);
    timer.stop();
    pump.advance(500);
    timer.set_interval(0);
    timer.start();
    pump.advance(500);
    EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerRules, TimersDueTogetherTickInCreationOrderAndWhileTheirScreenIsHidden) {
    std::vector<std::string> order;
    FrmGame& b = pump.board();
    for (Timer* t : {&b.tmrName3, &b.tmrTimer, &b.tmrP1Anim}) {
        t->on_tick = [t, &order] { order.emplace_back(t->name()); };
        t->set_interval(10);
        t->start();
    }
    b.hide();
    pump.advance(10);
    // The expected order differs from the order the loop starts them in, so ticks follow creation
    // order; the hidden board still ticks.
    EXPECT_EQ(order, (std::vector<std::string>{"tmrTimer", "tmrName3", "tmrP1Anim"}));
}

TEST_F(TimerRules, AHandlerThatStopsAnotherDueTimerKeepsItFromTicking) {
    FrmGame& b = pump.board();
    timer.set_interval(10);
    b.tmrTimer.set_interval(10);
    b.tmrTimer.on_tick = [&] { timer.stop(); };
    b.tmrTimer.start();
    timer.start();
    // Both are due at 10; tmrTimer runs first and stops timer before its turn comes.
    pump.advance(30);
    EXPECT_TRUE(ticks.empty());
}

TEST(ModalBox, HoldsBackTicksAndKeysUntilItIsClosed) {
    HeadlessPump pump;
    pump.start();
    FrmGame& b = pump.board();
    int ticks = 0;
    b.tmrTimer.on_tick = [&] {
        ++ticks;
        b.tmrTimer.stop();
        pump.game().message("first");
    };
    b.tmrTimer.set_interval(10);
    b.tmrTimer.start();
    // Runs while the box is open: neither the 1000 ms nor the '2' reaches the board, so the state
    // stays PNumber.
    pump.on_message = [&](const Message&) {
        pump.advance(1000);
        pump.press(U'2');
        EXPECT_EQ(b.lblCheckpoint.caption(), state::PNumber.name);
    };
    pump.advance(20);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(pump.messages(), (std::vector<Message>{{"first", "Quillfray"}}));
    pump.on_message = nullptr;
    pump.press(U'2');
    EXPECT_EQ(b.lblCheckpoint.caption(), state::Name.name);
}

TEST(ModalBox, LeftOpenForAWhileLosesTheTicksDueMeanwhileAndKeepsEveryBeat) {
    HeadlessPump pump;
    pump.start();
    FrmGame& b = pump.board();
    std::vector<std::int64_t> ticks;
    b.tmrTimer.on_tick = [&] {
        ticks.push_back(pump.now());
        if (ticks.size() == 1) {
            pump.game().message("wait");
        }
    };
    b.tmrTimer.set_interval(100);
    b.tmrTimer.start();
    // Each box stays open 250 ms. Opened by the tick at 100, it closes at 350, so the ticks due at
    // 200 and 300 are lost while 400 and 500 stay on the 100 ms grid.
    pump.box_open_for = [](const Message&) { return 250; };
    pump.advance(500);
    EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 400, 500}));
    EXPECT_EQ(pump.now(), 500);
}

TEST(EndedProgram, RunsNothingMore) {
    HeadlessPump pump;
    pump.start();
    pump.escape();
    const auto ticks = pump.ticks_fired();
    pump.advance(10000);
    pump.press(U'2');
    pump.close_board();
    EXPECT_EQ(pump.ticks_fired(), ticks);
    EXPECT_EQ(pump.board().lblCheckpoint.caption(), state::PNumber.name);
}

TEST(TypedText, GoesIntoTheFocusedBoxLetterForLetter) {
    HeadlessPump pump;
    pump.start();
    TextBox& box = pump.board().txtInput;
    box.show();
    ASSERT_TRUE(box.has_focus());
    pump.type("Zoë <b>q</b> 名");
    EXPECT_EQ(box.text(), "Zoë <b>q</b> 名");
    // Each backspace removes one whole character: first 名, then the space before it.
    pump.press(U'\b');
    pump.press(U'\b');
    EXPECT_EQ(box.text(), "Zoë <b>q</b>");
    EXPECT_EQ(pump.board().lblCheckpoint.caption(), state::PNumber.name);
    // Disabling the box takes its focus away, so the next '2' reaches the board and moves it to
    // Name.
    box.set_enabled(false);
    EXPECT_FALSE(box.has_focus());
    pump.press(U'2');
    EXPECT_EQ(pump.board().lblCheckpoint.caption(), state::Name.name);
}

}  // namespace
}  // namespace qf
