#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/table.h"
#include "support/visible_trace.h"

namespace qf {
namespace {

struct Play {
    std::vector<std::string> trace;
    bool ended = false;
    std::uint64_t ticks = 0;
};

Play play(std::uint32_t seed, bool park) {
    HeadlessPump pump(seed);
    pump.set_park_polls(park);
    testing::Trace trace(pump);
    testing::RandomPlayers players(seed);
    pump.box_open_for = [&players](const Message&) { return players.box_delay(); };
    pump.start();
    for (int step = 0; step < 4000 && !pump.ended(); ++step) {
        players.step(pump);
    }
    return {std::move(trace.lines), pump.ended(), pump.ticks_fired()};
}

TEST(ParkedPolls, SkippingTheQuietPollTicksChangesNothingAPlayerCouldSee) {
    int games_ended = 0;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        const Play every_tick = play(seed, false);
        const Play parked = play(seed, true);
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
