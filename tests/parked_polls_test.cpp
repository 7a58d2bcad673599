#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scenario.h"
#include "support/visible_trace.h"

namespace qf {
namespace {

TEST(ParkedPolls, SkippingTheQuietPollTicksChangesNothingAPlayerCouldSee) {
    int games_ended = 0;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        const testing::TracedGame every_tick = testing::play_traced(seed, false);
        const testing::TracedGame parked = testing::play_traced(seed, true);
        games_ended += every_tick.ended ? 1 : 0;
        EXPECT_LT(parked.ticks * 20, every_tick.ticks) << "seed " << seed << ": the polls hardly parked";
        ASSERT_EQ(testing::first_difference(every_tick.trace, parked.trace, "every tick", "parked"), "")
            << "seed " << seed;
    }
    // The players must get through whole games, final round and all, for this to mean much.
    EXPECT_GE(games_ended, 20);
}

// At rest nothing ticks; during the reading countdown only the countdown and
// one quiet tick of each poll after it.
TEST(ParkedPolls, AWaitingBoardTicksOnlyForItsCountdown) {
    HeadlessPump pump;
    pump.start();
    pump.advance(1000);
    const auto at_rest = pump.ticks_fired();
    pump.advance(60000);
    EXPECT_EQ(pump.ticks_fired(), at_rest);

    testing::seat_players(pump, {"Ann", "Bob"});
    pump.advance(3000);
    pump.press(U'1');
    testing::wait_for_question(pump);
    ASSERT_TRUE(pump.board().state_is(state::Question));
    const auto reading = pump.ticks_fired();
    pump.advance(10000);
    EXPECT_LE(pump.ticks_fired() - reading, 10u * 4u);
}

}  // namespace
}  // namespace qf
