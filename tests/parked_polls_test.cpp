#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/random_player.h"
#include "support/scenario.h"

namespace qf {
namespace {

// Everything a player could notice, each with its virtual time: every write
// to a label, text box or screen as it leaves the control, timers switched,
// message boxes and beeps.
class Trace final : private ControlObserver {
public:
    explicit Trace(HeadlessPump& pump) : pump_(pump) {
        pump.watch(this);
        pump.on_message = [this](const Message& m) { add("box " + m.title + ": " + m.text); };
        pump.on_beep = [this] { add("beep"); };
    }

    std::vector<std::string> lines;

private:
    void add(std::string what) { lines.push_back(std::to_string(pump_.now()) + " " + what); }

    void label_changed(Label& l) override {
        char geometry[96];
        std::snprintf(geometry, sizeof geometry, " %s %d,%d %dx%d %06X/%06X", l.visible() ? "shown" : "hidden",
                      l.left(), l.top(), l.width(), l.height(), l.back_color(), l.fore_color());
        add(std::string(l.name()) + " '" + l.caption() + "'" + geometry);
    }
    void text_box_changed(TextBox& t) override {
        add(std::string(t.name()) + " '" + t.text() + "'" + (t.visible() ? " shown" : " hidden") +
            (t.enabled() ? " enabled " : " disabled ") + std::to_string(t.back_color()));
    }
    void timer_changed(Timer& t) override {
        add(std::string(t.name()) + (t.enabled() ? " on " : " off ") + std::to_string(t.interval()) + " #" +
            std::to_string(t.generation()));
    }
    void screen_changed(Screen& s) override {
        add(std::string(s.name()) + (s.visible() ? " shown " : " hidden ") + std::to_string(s.back_color()) +
            " focus " + (s.focus() != nullptr ? std::string(s.focus()->name()) : "screen"));
    }

    HeadlessPump& pump_;
};

struct Play {
    std::vector<std::string> trace;
    bool ended = false;
    std::uint64_t ticks = 0;
};

Play play(std::uint32_t seed, bool park) {
    HeadlessPump pump(seed);
    pump.set_park_polls(park);
    Trace trace(pump);
    pump.start();
    // People who press what the moment calls for (and now and then a key that means nothing), type
    // names and answers right or wrong, wait for stretches of every length, down to a single
    // millisecond, and take their time over boxes.
    testing::RandomPlayer players(pump, seed, testing::kPeople);
    pump.box_open_for = [&players](const Message&) { return players.box_delay(); };
    for (int step = 0; step < 4000 && !pump.ended(); ++step) {
        players.act();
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
        const auto& a = every_tick.trace;
        const auto& b = parked.trace;
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) {
            ++i;
        }
        ASSERT_TRUE(i == a.size() && i == b.size()) << "seed " << seed << ", line " << i << " of " << a.size()
                                                    << "\n  every tick: " << (i < a.size() ? a[i] : "(end)")
                                                    << "\n  parked:     " << (i < b.size() ? b[i] : "(end)")
                                                    << "\n  before:     " << (i > 0 ? a[i - 1] : "(start)");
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
