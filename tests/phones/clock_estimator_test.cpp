#include "phones/clock_estimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "phones/event_time_mapper.h"

namespace qf::phones {
namespace {

using namespace std::chrono_literals;

GameTime game_at(Micros t) { return GameTime{t}; }

// A phone's connection as the simulation sees it: the phone's clock and the delays each way.
struct SimulatedLink {
    const char* name;
    std::int64_t offset_us;
    double drift_ppm;
    int delay_ms;
    int jitter_up_ms;
    int jitter_down_ms;
};

class LinkRun {
public:
    LinkRun(const SimulatedLink& link, std::uint32_t seed) : link_(link), random_(seed) {}
    // Each reply, counted from 0, held back this long on its way up (a reply the game reads late).
    std::function<Micros(std::size_t reply)> held_up;

    [[nodiscard]] PhoneTime phone_clock(GameTime t) const {
        const double at = static_cast<double>(t.time_since_epoch().count());
        return PhoneTime{
            Micros{std::llround(at * (1 + link_.drift_ppm * 1e-6) + static_cast<double>(link_.offset_us))}};
    }
    Micros delay(bool up) {
        const int jitter_ms = up ? link_.jitter_up_ms : link_.jitter_down_ms;
        const Micros jitter{std::uniform_int_distribution<std::int64_t>(0, jitter_ms * 1000)(random_)};
        return Micros{link_.delay_ms * 1000} + jitter;
    }

    // The exchanges a server would make from `from` to `to`: each request when it is due, each reply as
    // it comes back.
    void run(ClockEstimator& clock, GameTime from, GameTime to) {
        struct Reply {
            GameTime arrives;
            GameTime t0;
            PhoneTime t1;
            PhoneTime t2;
        };
        std::vector<Reply> in_flight;
        GameTime now = from;
        for (;;) {
            const auto first = std::min_element(in_flight.begin(), in_flight.end(),
                                                [](const Reply& a, const Reply& b) { return a.arrives < b.arrives; });
            const GameTime due = std::max(now, clock.next_exchange_due());
            if (first != in_flight.end() && first->arrives <= due) {
                now = first->arrives;
                EXPECT_EQ(clock.add_reply(first->t0, first->t1, first->t2, now), ClockEstimator::Reply::Taken);
                in_flight.erase(first);
                continue;
            }
            if (due > to) {
                return;
            }
            now = due;
            const GameTime t0 = clock.start_exchange(now);
            const GameTime received = t0 + delay(false);
            const Micros held = held_up ? held_up(sent_++) : 0us;
            in_flight.push_back({received + delay(true) + held, t0, phone_clock(received), phone_clock(received)});
        }
    }

    // How far off the game time of a touch made at `t` is.
    [[nodiscard]] Micros error_at(const ClockEstimator& clock, GameTime t) const {
        const Micros off = clock.to_game_time(phone_clock(t)) - t;
        return off < 0us ? -off : off;
    }

private:
    SimulatedLink link_;
    std::mt19937 random_;
    std::size_t sent_ = 0;
};

constexpr SimulatedLink kQuietLink{"a quiet link", 0, 0.0, 30, 0, 0};

TEST(ClockEstimator, ExchangesComeQuicklyAfterConnectingThenEveryFewSeconds) {
    const GameTime connected = game_at(5s);
    ClockEstimator clock(connected);
    EXPECT_EQ(clock.next_exchange_due(), connected);
    LinkRun link(kQuietLink, 1);
    link.run(clock, connected, connected + 1'500ms);
    EXPECT_EQ(clock.exchanges(), ClockEstimator::kWarmupExchanges) << "one every 250 ms, each back in 60 ms";

    const GameTime last = clock.next_exchange_due() - ClockEstimator::kSteadyInterval;
    link.run(clock, connected + 1'500ms, connected + 60s);
    EXPECT_EQ(clock.exchanges(), ClockEstimator::kWarmupExchanges + (connected + 60s - last) / 3s);
}

TEST(ClockEstimator, APhoneThatNeverAnswersIsAskedOnTheSteadyBeatOnceTheWarmUpsRequestsAreOut) {
    const GameTime connected = game_at(5s);
    ClockEstimator clock(connected);
    GameTime now = connected;
    for (std::size_t i = 0; i < ClockEstimator::kWarmupRequests; ++i) {
        now = clock.next_exchange_due();
        (void)clock.start_exchange(now);
    }
    EXPECT_EQ(now - connected, (ClockEstimator::kWarmupRequests - 1) * ClockEstimator::kWarmupInterval);
    EXPECT_EQ(clock.next_exchange_due() - now, ClockEstimator::kSteadyInterval);
    EXPECT_FALSE(clock.has_estimate());
}

TEST(ClockEstimator, AQuietLinkGivesTheOffsetTheRoundTripAndTheReachExactly) {
    ClockEstimator clock(game_at(0s));
    EXPECT_FALSE(clock.has_estimate());
    LinkRun link({"an hour ahead", 3'600'000'000, 0.0, 30, 0, 0}, 1);
    link.run(clock, game_at(0s), game_at(1s));
    ASSERT_TRUE(clock.has_estimate());
    EXPECT_EQ(clock.offset(), 3600s);
    EXPECT_EQ(clock.round_trip(), 60ms);
    EXPECT_EQ(clock.longest_round_trip(), 60ms);
    EXPECT_EQ(clock.reach(), 30ms + ClockEstimator::kReachMargin);
}

// A reply read late (the game's loop held up by a message box) is one the reach sets aside; replies that are
// slow again and again are what the link takes, and the reach covers them.
TEST(ClockEstimator, TheReachSetsAsideALoneLateReplyButNotSlowRepliesThatRecur) {
    struct Case {
        const char* what;
        std::function<Micros(std::size_t)> held_up;
        GameTime until;
        Micros reach;
    };
    const Micros quiet = 30ms + ClockEstimator::kReachMargin;
    const Case cases[] = {
        {"one reply 1.5 s late in the warm-up", [](std::size_t n) { return n == 2 ? Micros{1500ms} : 0us; },
         game_at(3s), quiet},
        {"one reply 1.5 s late among a minute of them", [](std::size_t n) { return n == 15 ? Micros{1500ms} : 0us; },
         game_at(60s), quiet},
        {"two replies 1.5 s late among a minute of them",
         [](std::size_t n) { return n == 12 || n == 19 ? Micros{1500ms} : 0us; }, game_at(60s), quiet},
        {"every fourth reply 100 ms slower", [](std::size_t n) { return n % 4 == 0 ? Micros{100ms} : 0us; },
         game_at(60s), quiet + 100ms},
    };
    for (const Case& c : cases) {
        ClockEstimator clock(game_at(0s));
        LinkRun link(kQuietLink, 1);
        link.held_up = c.held_up;
        link.run(clock, game_at(0s), c.until);
        EXPECT_EQ(clock.offset(), 0us) << c.what;
        EXPECT_EQ(clock.reach(), c.reach) << c.what;
    }
}

// Delays each way from 5 to 150 ms, jitter up to 20 ms in either direction or both, clocks up to an hour
// off and drifting up to 100 ppm: two minutes of exchanges put a touch on the game's clock exactly on a
// quiet link, and on a jittery one better than a single exchange could promise (half its jitter both ways).
class ClockOverALink : public ::testing::TestWithParam<SimulatedLink> {};

TEST_P(ClockOverALink, PutsATouchOnTheGameClockWithinWhatTheJitterAllows) {
    const SimulatedLink& l = GetParam();
    const Micros jitter{(l.jitter_up_ms + l.jitter_down_ms) * 1000};
    const Micros allowed = jitter == 0us ? 50us : jitter / 2 + 1ms;
    std::vector<Micros> errors;
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        ClockEstimator clock(game_at(0s));
        LinkRun link(l, seed);
        link.run(clock, game_at(0s), game_at(120s));
        errors.push_back(link.error_at(clock, game_at(121s)));
        EXPECT_LE(errors.back(), allowed) << "seed " << seed;

        // Buzzes pressed now come in by their corrected press time plus the reach, but for a jitter the
        // exchanges never showed; and the reach is no longer than the link's worst delay.
        int in_time = 0;
        for (int i = 0; i < 200; ++i) {
            const GameTime pressed = game_at(121s) + Micros{i * 5'000};
            const GameTime arrived = pressed + link.delay(true);
            const GameTime in_by = clock.to_game_time(link.phone_clock(pressed)) + clock.reach();
            in_time += arrived <= in_by ? 1 : 0;
            EXPECT_LE(arrived, in_by + allowed) << "seed " << seed;
        }
        EXPECT_GE(in_time, 160) << "seed " << seed;
        EXPECT_LE(clock.reach(), Micros{(l.delay_ms + l.jitter_up_ms) * 1000} + ClockEstimator::kReachMargin + allowed)
            << "seed " << seed;
    }
    std::nth_element(errors.begin(), errors.begin() + 5, errors.end());
    EXPECT_LE(errors[5], jitter == 0us ? 50us : 2ms) << "the median error";
}

INSTANTIATE_TEST_SUITE_P(
    Links, ClockOverALink,
    ::testing::Values(kQuietLink, SimulatedLink{"an hour ahead, fastest drift", 3'600'000'000, 100.0, 40, 0, 0},
                      SimulatedLink{"an hour behind, slowest drift", -3'600'000'000, -100.0, 150, 0, 0},
                      SimulatedLink{"jitter on the way up only", 1'234'567'890, 100.0, 80, 20, 0},
                      SimulatedLink{"jitter on the way down only", -987'654'321, -100.0, 5, 0, 20},
                      SimulatedLink{"jitter both ways on a slow link", 42'000'000, 60.0, 150, 20, 20},
                      SimulatedLink{"jitter both ways on a fast link", -42'000'000, -60.0, 5, 20, 20}),
    [](const auto& param_info) {
        std::string name = param_info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST(ClockEstimator, LearnsTheDriftOnceTheExchangesSpanLongEnough) {
    ClockEstimator clock(game_at(0s));
    LinkRun link({"drifting", 0, 100.0, 20, 0, 0}, 1);
    link.run(clock, game_at(0s), game_at(10s));
    EXPECT_EQ(clock.drift_ppm(), 0.0) << "ten seconds are too short to tell";
    link.run(clock, game_at(10s), game_at(90s));
    EXPECT_NEAR(clock.drift_ppm(), 100.0, 1.0);
    EXPECT_LE(link.error_at(clock, game_at(95s)), 20us) << "three seconds past the last exchange";
}

// Replies that would let a phone invent a round trip, or that make no sense, are refused and change nothing.
struct BadReply {
    const char* what;
    // From a good reply to a request stamped at 1 s: t0, t1, t2, t3 in microseconds.
    std::int64_t t0, t1, t2, t3;
    ClockEstimator::Reply refused_as;
};

TEST(ClockEstimator, RefusesRepliesThatCannotBeTrue) {
    constexpr std::int64_t kSent = 1'000'000;
    const BadReply cases[] = {
        {"a stamp it never sent", kSent + 1, 500, 600, kSent + 50'000, ClockEstimator::Reply::UnknownStamp},
        {"a reply after the timeout", kSent, 500, 600, kSent + 2'500'000, ClockEstimator::Reply::UnknownStamp},
        {"a reply sent before its request came", kSent, 600, 500, kSent + 50'000, ClockEstimator::Reply::Disordered},
        {"a reply that came before its request left", kSent, 500, 600, kSent - 1, ClockEstimator::Reply::Disordered},
        {"a phone that held the request longer than the round trip took", kSent, 500, 60'500, kSent + 50'000,
         ClockEstimator::Reply::Disordered},
    };
    for (const BadReply& c : cases) {
        ClockEstimator clock(game_at(1s));
        ASSERT_EQ(clock.start_exchange(game_at(1s)), game_at(Micros{kSent}));
        EXPECT_EQ(clock.add_reply(game_at(Micros{c.t0}), PhoneTime{Micros{c.t1}}, PhoneTime{Micros{c.t2}},
                                  game_at(Micros{c.t3})),
                  c.refused_as)
            << c.what;
        EXPECT_FALSE(clock.has_estimate()) << c.what;
    }
}

TEST(ClockEstimator, TakesEachStampOnceAndForgetsTheOldestWhenRepliesAreLost) {
    ClockEstimator clock(game_at(0s));
    std::vector<GameTime> sent;
    for (int i = 0; i < 6; ++i) {
        sent.push_back(clock.start_exchange(game_at(Micros{i * 100'000})));
    }
    const GameTime now = game_at(700ms);
    const auto answer = [&](GameTime t0) { return clock.add_reply(t0, PhoneTime{1s}, PhoneTime{1s}, now); };
    EXPECT_EQ(answer(sent[0]), ClockEstimator::Reply::UnknownStamp) << "beyond the outstanding requests kept";
    EXPECT_EQ(answer(sent[5]), ClockEstimator::Reply::Taken);
    EXPECT_EQ(answer(sent[5]), ClockEstimator::Reply::UnknownStamp) << "answered already";
    EXPECT_EQ(answer(sent[2]), ClockEstimator::Reply::Taken);
    EXPECT_EQ(clock.exchanges(), 2u);
}

TEST(EventTimeMapper, TheEventThatArrivedSoonestFixesTheMappingAndNoPressMapsAfterItsArrival) {
    EventTimeMapper keys;
    constexpr std::uint32_t kEpoch = 4'000'000;
    // Stamped at 1, 2 and 3 s on the windowing system's clock; they reach the program 3, 1 and 6 ms later.
    EXPECT_EQ(keys.press_time(kEpoch + 1000, game_at(10'003ms)), game_at(10'003ms)) << "nothing better known yet";
    EXPECT_EQ(keys.press_time(kEpoch + 2000, game_at(11'001ms)), game_at(11'001ms));
    EXPECT_EQ(keys.press_time(kEpoch + 3000, game_at(12'006ms)), game_at(12'001ms));
}

TEST(EventTimeMapper, EventTimesCarryOnAcrossTheWrapOfTheirClock) {
    EventTimeMapper keys;
    EXPECT_EQ(keys.press_time(0xFFFF'FFF0u, game_at(50s)), game_at(50s));
    EXPECT_EQ(keys.press_time(0x0000'0010u, game_at(50'040ms)), game_at(50'032ms));
}

TEST(EventTimeMapper, OldEventsNoLongerFixTheMapping) {
    EventTimeMapper keys;
    EXPECT_EQ(keys.press_time(1000, game_at(1s)), game_at(1s));
    EXPECT_EQ(keys.press_time(31'000, game_at(31'005ms)), game_at(31s));
    // A minute after the quick event, the slower lag of 5 ms is the best known.
    EXPECT_EQ(keys.press_time(62'000, game_at(62'005ms)), game_at(62'005ms));
}

}  // namespace
}  // namespace qf::phones
