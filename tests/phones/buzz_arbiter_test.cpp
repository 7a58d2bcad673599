#include "phones/buzz_arbiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace qf::phones {
namespace {

using namespace std::chrono_literals;

// Phones on steady links of known delay (the same both ways), their clocks hours ahead of one started at the
// connection (as a page's performance.now() is); the
// keyboard; a virtual clock that serves the arbiter's ticks and answers its time requests over the links.
class Track {
public:
    // Phones connect at 0; ten seconds of exchanges later their estimates are settled and the race is on.
    static constexpr GameTime kRace{10s};

    static GameTime at(int ms) { return kRace + Micros{ms * 1000}; }

    void connect(PhoneId phone, int one_way_ms) {
        links_[phone] = {Micros{one_way_ms * 1000}, Micros{static_cast<std::int64_t>(phone) * 3'600'000'000 / 3}, now,
                         nullptr, 0};
        arbiter.connect_phone(phone);
    }
    // The phone stamps the touch with its own clock; `claims_earlier_ms` is how far its clock lies, and
    // `held_up_ms` how much longer than usual the buzz takes on the way.
    void phone_presses(PhoneId phone, char key, int at_ms, int claims_earlier_ms = 0, int held_up_ms = 0) {
        const Link link = links_.at(phone);
        const PhoneTime touch = link.clock(at(at_ms)) - Micros{claims_earlier_ms * 1000};
        schedule(at(at_ms) + link.one_way + Micros{held_up_ms * 1000},
                 [=, this] { EXPECT_TRUE(arbiter.phone_buzz(phone, key, touch)); });
    }
    void keyboard_presses(char key, int at_ms) {
        schedule(at(at_ms), [=, this] { arbiter.keyboard_buzz(key, at(at_ms)); });
    }
    // The phone's time replies, counted from 0, held back this many ms on the way (a reply the game reads late).
    void holds_replies(PhoneId phone, std::function<int(int reply)> held_ms) {
        links_.at(phone).held_ms = std::move(held_ms);
    }
    void drops(PhoneId phone, int at_ms) {
        schedule(at(at_ms), [=, this] { arbiter.disconnect_phone(phone); });
    }

    // Moves the clock on to `end`, running the scheduled events and the arbiter's ticks in time order.
    void run_until(GameTime end) {
        for (;;) {
            const auto tick = arbiter.next_tick();
            const bool event_first = !events_.empty() && (!tick || events_.begin()->first <= *tick);
            if (!event_first && !tick) {
                now = std::max(now, end);
                return;
            }
            const GameTime next = event_first ? events_.begin()->first : *tick;
            if (next > end) {
                now = end;
                return;
            }
            now = std::max(now, next);
            if (event_first) {
                const auto run = events_.begin()->second;
                events_.erase(events_.begin());
                run();
            } else {
                for (const TimeRequest& request : arbiter.tick()) {
                    answer(request);
                }
            }
        }
    }
    void run_race() {
        run_until(kRace);
        delivered.clear();
        run_until(at(1000));
    }

    // Who the delivered buzzes came from, in order: the phone's number, or k for the keyboard.
    [[nodiscard]] std::string winners() const {
        std::string out;
        for (const auto& d : delivered) {
            out += d.buzz.phone ? static_cast<char>('0' + *d.buzz.phone) : 'k';
        }
        return out;
    }

    struct Delivered {
        Buzz buzz;
        GameTime at;
    };

    GameTime now{};
    std::vector<Delivered> delivered;
    BuzzArbiter arbiter{[this] { return now; }, [this](const Buzz& b) { delivered.push_back({b, now}); }};

private:
    struct Link {
        Micros one_way;
        Micros offset;
        GameTime connected;
        std::function<int(int)> held_ms;
        int replies = 0;
        [[nodiscard]] PhoneTime clock(GameTime t) const { return PhoneTime{t - connected + offset}; }
    };

    void schedule(GameTime t, std::function<void()> run) { events_.emplace(t, std::move(run)); }
    void answer(const TimeRequest& request) {
        Link& link = links_.at(request.phone);
        const PhoneTime stamp = link.clock(request.t0 + link.one_way);
        const Micros held{link.held_ms ? link.held_ms(link.replies++) * 1000 : 0};
        schedule(request.t0 + 2 * link.one_way + held,
                 [=, this] { arbiter.time_reply(request.phone, request.t0, stamp, stamp); });
    }

    std::map<PhoneId, Link> links_;
    std::multimap<GameTime, std::function<void()>> events_;
};

// One race: the phones' one-way delays (phone 1 first), what happens, and what the game gets.
struct Race {
    const char* what;
    std::vector<int> one_way_ms;
    std::function<void(Track&)> plays;
    // Who the buzzes came from, in the order the game gets them; and when it gets the first.
    std::string delivered;
    int first_at_ms;
};

// A phone's reach is its one-way delay plus the estimator's margin.
constexpr int kMargin = static_cast<int>(ClockEstimator::kReachMargin.count() / 1000);
constexpr int kCap = static_cast<int>(BuzzArbiter::kHoldCap.count() / 1000);

const Race kRaces[] = {
    {"a phone that pressed first beats the keyboard though its buzz comes later",
     {40},
     [](Track& r) {
         r.phone_presses(1, 'q', 0);
         r.keyboard_presses('p', 10);
     },
     "1k",
     40},
    {"the keyboard keeps a race it pressed first, once the phone could no longer have beaten it",
     {40},
     [](Track& r) {
         r.keyboard_presses('p', 0);
         r.phone_presses(1, 'q', 10);
     },
     "k1",
     40 + kMargin},
    {"a lone phone's buzz waits for nobody", {40}, [](Track& r) { r.phone_presses(1, 'q', 0); }, "1", 40},
    {"three phones and the keyboard: the earliest press wins once the slowest link is in",
     {10, 60, 120},
     [](Track& r) {
         r.phone_presses(3, 'p', 0);
         r.keyboard_presses('q', 5);
         r.phone_presses(1, 'q', 10);
         r.phone_presses(2, 'b', 15);
     },
     "3k12",
     120},
    {"three phones and the keyboard: with the slowest silent, the window lasts its reach from the earliest press",
     {10, 60, 120},
     [](Track& r) {
         r.phone_presses(2, 'b', 0);
         r.keyboard_presses('q', 5);
         r.phone_presses(1, 'q', 8);
     },
     "2k1",
     120 + kMargin},
    {"a buzz held up past the window's close goes on after, as a buzz of its own",
     {10, 120},
     [](Track& r) {
         r.phone_presses(1, 'q', 0);
         r.phone_presses(2, 'p', -5, 0, 100);
     },
     "12",
     120 + kMargin},
    {"a lone time reply read late (after a message box) does not hold the window",
     {10, 20},
     [](Track& r) {
         r.holds_replies(2, [](int reply) { return reply == 7 ? 1500 : 0; });
         r.phone_presses(1, 'q', 0);
     },
     "1",
     20 + kMargin},
    {"a phone whose replies are often slow is waited for as long as they take",
     {10, 20},
     [](Track& r) {
         r.holds_replies(2, [](int reply) { return reply % 3 == 0 ? 60 : 0; });
         r.phone_presses(1, 'q', 0);
     },
     "1",
     80 + kMargin},
    {"a link slower than the cap is not waited for beyond it",
     {10, 200},
     [](Track& r) { r.keyboard_presses('q', 0); },
     "k",
     kCap},
    {"a lying clock is held to its round trip: claiming a second earlier, a later press loses",
     {10, 60, 140},
     [](Track& r) {
         r.keyboard_presses('q', 0);
         r.phone_presses(2, 'b', 80, 1000);
     },
     "k2",
     140 + kMargin},
    {"a lying clock gains no more than its way back and the tolerance",
     {10, 60, 140},
     [](Track& r) {
         r.keyboard_presses('q', 0);
         r.phone_presses(2, 'b', 60, 1000);
     },
     "2k",
     -5 + 140 + kMargin},
    {"a phone that drops mid-window keeps the buzz it sent",
     {10, 100},
     [](Track& r) {
         r.phone_presses(1, 'q', 0);
         r.drops(1, 20);
     },
     "1",
     100 + kMargin},
    {"when the only phone still awaited drops, the window closes at once",
     {100},
     [](Track& r) {
         r.keyboard_presses('q', 0);
         r.drops(1, 30);
     },
     "k",
     30},
};

// Each test plays on a track of its own.
class Races : public ::testing::Test, protected Track {};

TEST_F(Races, TheEarliestPressReachesTheGameFirst) {
    for (const Race& race : kRaces) {
        SCOPED_TRACE(race.what);
        Track r;
        for (std::size_t i = 0; i < race.one_way_ms.size(); ++i) {
            r.connect(i + 1, race.one_way_ms[i]);
        }
        race.plays(r);
        r.run_race();
        EXPECT_EQ(r.winners(), race.delivered);
        ASSERT_FALSE(r.delivered.empty());
        EXPECT_EQ((r.delivered.front().at - Track::kRace) / 1ms, race.first_at_ms) << "ms into the race";
    }
}

TEST_F(Races, ALyingPressTimeIsClampedToItsArrivalLessTheRoundTripAndTheTolerance) {
    connect(1, 60);
    connect(2, 140);
    phone_presses(1, 'q', 60, 1000);
    run_race();
    ASSERT_EQ(winners(), "1");
    EXPECT_EQ(delivered[0].buzz.arrived, at(120));
    EXPECT_EQ(delivered[0].buzz.pressed, at(120) - 120ms - BuzzArbiter::kClampTolerance);
}

TEST_F(Races, WithNoPhonesAKeyboardBuzzGoesThroughInTheSameCall) {
    now = at(0);
    arbiter.keyboard_buzz('q', at(-2));
    ASSERT_EQ(winners(), "k");
    EXPECT_EQ(delivered[0].at, at(0));
    EXPECT_EQ(delivered[0].buzz.pressed, at(-2));
    EXPECT_EQ(arbiter.next_tick(), std::nullopt) << "no timer runs for the keyboard alone";
}

TEST_F(Races, PhonesWithoutAnEstimateOrASeatInPlayHoldNoWindow) {
    connect(1, 50);
    now = GameTime{1ms};
    arbiter.keyboard_buzz('q', now);
    EXPECT_EQ(winners(), "k") << "no estimate yet";

    connect(2, 50);
    run_until(kRace);
    arbiter.set_may_buzz(1, false);
    arbiter.set_may_buzz(2, false);
    arbiter.keyboard_buzz('p', now);
    EXPECT_EQ(winners(), "kk") << "no seat in play";
    EXPECT_FALSE(arbiter.window_closes());
}

TEST_F(Races, BuzzesFromUnknownPhonesAndRepliesToUnknownStampsAreRefused) {
    connect(1, 20);
    run_until(kRace);
    EXPECT_FALSE(arbiter.phone_buzz(7, 'q', PhoneTime{0us}));
    EXPECT_FALSE(arbiter.time_reply(7, now, PhoneTime{0us}, PhoneTime{0us}));
    EXPECT_FALSE(arbiter.time_reply(1, now - 1ms, PhoneTime{0us}, PhoneTime{0us}));
    EXPECT_TRUE(delivered.empty());
}

TEST_F(Races, TimeRequestsGoOutQuicklyAfterConnectingThenEveryFewSecondsAndStopWithThePhone) {
    connect(1, 20);
    std::vector<GameTime> sent;
    now = GameTime{0us};
    for (int i = 0; i < 12; ++i) {
        now = *arbiter.next_tick();
        for (const TimeRequest& r : arbiter.tick()) {
            sent.push_back(r.t0);
            EXPECT_TRUE(
                arbiter.time_reply(1, r.t0, PhoneTime{r.t0.time_since_epoch()}, PhoneTime{r.t0.time_since_epoch()}));
        }
    }
    ASSERT_EQ(sent.size(), 12u);
    EXPECT_EQ(sent[1] - sent[0], ClockEstimator::kWarmupInterval);
    EXPECT_EQ(sent[11] - sent[10], ClockEstimator::kSteadyInterval);
    arbiter.disconnect_phone(1);
    EXPECT_EQ(arbiter.next_tick(), std::nullopt);
}

// The game itself behind the arbiter, on the headless pump: Ann (left, q) at the keyboard and Bob (right,
// p), whose phone is 80 ms away each way.
class ArbiterBeforeTheGame : public ::testing::Test {
protected:
    void face_first_question() {
        qf::testing::seat_players(pump, {"Ann", "Bob"});
        pump.advance(3000);
        pump.press(U'1');
        qf::testing::wait_for_question(pump);
        ASSERT_TRUE(b.state_is(state::Question));
        pump.advance(5);
    }

    [[nodiscard]] GameTime game_now() const { return GameTime{std::chrono::milliseconds{pump.now()}}; }

    // Moves the pump's clock on by `ms`, serving the arbiter's ticks and Bob's phone's replies (80 ms each way).
    void play_for(std::int64_t ms) {
        const std::int64_t end = pump.now() + ms;
        for (;;) {
            std::optional<std::int64_t> tick;
            if (const auto t = arbiter.next_tick()) {
                tick = (t->time_since_epoch().count() + 999) / 1000;
            }
            const bool reply_first = !replies_.empty() && (!tick || replies_.begin()->first <= *tick);
            const std::int64_t next = reply_first ? replies_.begin()->first : tick.value_or(end + 1);
            if (next > end) {
                pump.advance(end - pump.now());
                return;
            }
            pump.advance(std::max<std::int64_t>(0, next - pump.now()));
            if (reply_first) {
                const auto reply = replies_.begin()->second;
                replies_.erase(replies_.begin());
                reply();
                continue;
            }
            for (const TimeRequest& r : arbiter.tick()) {
                const PhoneTime stamp = bobs_clock(r.t0 + 80ms);
                replies_.emplace(pump.now() + 160, [=, this] { arbiter.time_reply(kBobsPhone, r.t0, stamp, stamp); });
            }
        }
    }

    void connect_bobs_phone() {
        bobs_page_ = game_now();
        arbiter.connect_phone(kBobsPhone);
    }
    // Bob's clock runs from his page's start, this far ahead.
    [[nodiscard]] PhoneTime bobs_clock(GameTime t) const { return PhoneTime{t - bobs_page_ + kBobsClock}; }

    static constexpr PhoneId kBobsPhone = 1;
    static constexpr Micros kBobsClock{1'234'567'890};

    HeadlessPump pump;
    FrmGame& b = (pump.start(), pump.board());
    BuzzArbiter arbiter{[this] { return game_now(); },
                        [this](const Buzz& buzz) { pump.press(static_cast<char32_t>(buzz.key)); }};

private:
    std::multimap<std::int64_t, std::function<void()>> replies_;
    GameTime bobs_page_{};
};

TEST_F(ArbiterBeforeTheGame, WithNoPhonesAnnsKeyReachesTheGameInTheSameMillisecondAsWithoutTheArbiter) {
    face_first_question();
    HeadlessPump today;
    today.start();
    qf::testing::seat_players(today, {"Ann", "Bob"});
    today.advance(3000);
    today.press(U'1');
    qf::testing::wait_for_question(today);
    today.advance(5);
    ASSERT_EQ(today.now(), pump.now());

    const std::int64_t pressed = pump.now();
    arbiter.keyboard_buzz('q', game_now());
    today.press(U'q');
    EXPECT_EQ(pump.now(), pressed);
    EXPECT_TRUE(b.state_is(state::Answer));
    EXPECT_EQ(b.lblAPlayer.caption(), "Answer Ann");
    EXPECT_EQ(qf::testing::shown_labels(b), qf::testing::shown_labels(today.board()));
    EXPECT_EQ(b.lblTimer.caption(), today.board().lblTimer.caption());
}

TEST_F(ArbiterBeforeTheGame, BobsPhoneOnASlowLinkTakesTheTurnFromAnnsLaterKey) {
    face_first_question();
    connect_bobs_phone();
    play_for(2000);
    ASSERT_TRUE(b.state_is(state::Question)) << "the question is still being read";

    // Bob touches Buzz; his buzz is 80 ms on the way. Ann presses q 30 ms after his touch.
    const PhoneTime touch = bobs_clock(game_now());
    const std::int64_t touched = pump.now();
    play_for(30);
    arbiter.keyboard_buzz('q', game_now());
    EXPECT_TRUE(b.state_is(state::Question)) << "Ann's key is held while Bob's press may still be on its way";
    play_for(50);
    arbiter.phone_buzz(kBobsPhone, 'p', touch);
    EXPECT_EQ(pump.now(), touched + 80);
    EXPECT_TRUE(b.state_is(state::Answer));
    EXPECT_EQ(b.lblAPlayer.caption(), "Answer Bob");
    EXPECT_EQ(b.intPlayer, 3);
}

// In the final round every buzz counts: the held ones all go on, earliest first, so the later one on a
// caught name still pays, as it would from the keyboard.
TEST_F(ArbiterBeforeTheGame, InTheFinalRoundBobsEarlierTouchCatchesTheTargetAndAnnsLaterKeyPays) {
    qf::testing::seat_players(pump, {"Ann", "Bob"});
    pump.advance(3000);
    qf::testing::play_to(pump, 15);
    pump.press(U'1');
    qf::testing::wait_for_question(pump);
    pump.advance(1);
    connect_bobs_phone();
    play_for(2000);

    const int target = b.intPickA;
    pump.script_random({qf::testing::drawing(target, 9)});
    for (int waited = 0; waited < 1500 && b.lblValue.number() != target; ++waited) {
        play_for(1);
    }
    ASSERT_EQ(b.lblValue.number(), target);

    const PhoneTime touch = bobs_clock(game_now());
    play_for(20);
    arbiter.keyboard_buzz('q', game_now());
    play_for(60);
    arbiter.phone_buzz(kBobsPhone, 'p', touch);
    EXPECT_EQ(b.lblP.caption(), "500");
    EXPECT_EQ(b.lblQ.caption(), "-500");
    EXPECT_EQ(pump.beeps(), 1);
}

}  // namespace
}  // namespace qf::phones
