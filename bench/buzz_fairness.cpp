// Races of simulated phones and the keyboard, judged by arrival order and by the buzz arbiter side by side.
// Prints figures, not verdicts: how often the earlier press wins by the gap between presses, how long the
// arbiter holds the winning buzz back, and how far the clock estimates are off.
//
// A race: two or three phones and the keyboard, each phone connected 10 to 120 s before (long enough for
// its clock exchanges to run as they would), then everyone presses once, in a random order, one gap apart.
// Each phone: a one-way delay of 5 to 150 ms, the same both ways; jitter up to 20 ms, its own bound in each
// direction; a clock up to an hour ahead of one started at the connection, drifting up to 100 ppm and reading
// in whole milliseconds (as browsers give it); messages on a connection arrive in order. The keyboard: its
// events reach the program 0.2 to 3 ms after the press, stamped on a clock of their own.
//
// With --late one time reply in 16 is read 0.3 to 1.9 s late, as the game reads a phone's messages only after
// a message box it opened from that phone's message has closed (no race falls while a box is open).
//
// buzz_fairness [--late] [RACES_PER_GAP [SEED]]

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "phones/buzz_arbiter.h"
#include "phones/event_time_mapper.h"
#include "race_table.h"

namespace {

using qf::phones::BuzzArbiter;
using qf::phones::EventTimeMapper;
using qf::phones::GameTime;
using qf::phones::Micros;
using qf::phones::PhoneId;
using qf::phones::PhoneTime;

using qf::bench::kGapsMs;
using Outcome = qf::bench::RaceOutcome;
constexpr double kMinDelayUs = 5'000;
constexpr double kMaxDelayUs = 150'000;
constexpr double kMaxJitterUs = 20'000;
constexpr double kMaxOffsetUs = 3600e6;
constexpr double kMaxDrift = 100e-6;
constexpr double kPhoneResolutionUs = 1'000;
constexpr double kMinConnectedUs = 10e6;
constexpr double kRaceAtUs = 120e6;
constexpr int kEarlierKeys = 10;
constexpr char kKeys[] = {'q', 'b', 'p'};
constexpr int kLateOneIn = 16;
constexpr double kMinLateUs = 300'000;
constexpr double kMaxLateUs = 1'900'000;

class Sim {
public:
    explicit Sim(std::mt19937_64& random) : random_(random) {}

    [[nodiscard]] GameTime now() const { return now_; }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    std::mt19937_64& random() { return random_; }
    void at(GameTime t, std::function<void()> run) { events_.push({t, seq_++, std::move(run)}); }

    // Runs the events and the arbiter's ticks in time order up to `end`.
    void run_until(GameTime end, BuzzArbiter& arbiter, const std::function<void(PhoneId, GameTime)>& send) {
        for (;;) {
            const auto tick = arbiter.next_tick();
            const bool event_first = !events_.empty() && (!tick || events_.top().at <= *tick);
            if (!event_first && !tick) {
                now_ = std::max(now_, end);
                return;
            }
            const GameTime next = event_first ? events_.top().at : *tick;
            if (next > end) {
                now_ = end;
                return;
            }
            now_ = std::max(now_, next);
            if (event_first) {
                auto run = events_.top().run;
                events_.pop();
                run();
            } else {
                for (const auto& request : arbiter.tick()) {
                    send(request.phone, request.t0);
                }
            }
        }
    }

private:
    struct Event {
        GameTime at;
        std::uint64_t seq;
        std::function<void()> run;
        bool operator>(const Event& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };

    std::mt19937_64& random_;
    GameTime now_{};
    std::uint64_t seq_ = 0;
    std::priority_queue<Event, std::vector<Event>, std::greater<>> events_;
};

struct SimPhone {
    double delay_us = 0;
    double jitter_up_us = 0;
    double jitter_down_us = 0;
    // Ahead of a clock started at the connection, as performance.now() is with the page.
    double offset_us = 0;
    double drift = 0;
    GameTime connected{};
    GameTime last_up{};
    GameTime last_down{};

    [[nodiscard]] PhoneTime clock(GameTime t) const {
        const double read = static_cast<double>((t - connected).count()) * (1 + drift) + offset_us;
        return PhoneTime{Micros{static_cast<std::int64_t>(std::floor(read / kPhoneResolutionUs) * kPhoneResolutionUs)}};
    }
    GameTime travel(Sim& sim, GameTime sent, bool up) {
        GameTime& last = up ? last_up : last_down;
        const double jitter = sim.uniform(0, up ? jitter_up_us : jitter_down_us);
        last = std::max(last, sent + Micros{static_cast<std::int64_t>(delay_us + jitter)});
        return last;
    }
};

Outcome race(std::mt19937_64& random, int phone_count, int gap_ms, bool late) {
    Sim sim(random);
    std::optional<qf::phones::Buzz> first_delivered;
    GameTime delivered_at{};
    BuzzArbiter arbiter([&] { return sim.now(); },
                        [&](const qf::phones::Buzz& b) {
                            if (!first_delivered) {
                                first_delivered = b;
                                delivered_at = sim.now();
                            }
                        });

    std::vector<SimPhone> phones(static_cast<std::size_t>(phone_count));
    for (std::size_t i = 0; i < phones.size(); ++i) {
        SimPhone& p = phones[i];
        p.delay_us = sim.uniform(kMinDelayUs, kMaxDelayUs);
        p.jitter_up_us = sim.uniform(0, kMaxJitterUs);
        p.jitter_down_us = sim.uniform(0, kMaxJitterUs);
        p.offset_us = sim.uniform(0, kMaxOffsetUs);
        p.drift = sim.uniform(-kMaxDrift, kMaxDrift);
        p.connected = GameTime{Micros{static_cast<std::int64_t>(sim.uniform(0, kRaceAtUs - kMinConnectedUs))}};
        sim.at(p.connected, [&arbiter, i] { arbiter.connect_phone(i); });
    }
    const auto send = [&](PhoneId id, GameTime t0) {
        const GameTime reaches = phones[id].travel(sim, sim.now(), false);
        sim.at(reaches, [&sim, &phones, &arbiter, id, t0, reaches, late] {
            SimPhone& p = phones[id];
            const PhoneTime t1 = p.clock(reaches);
            const GameTime replies = reaches + Micros{static_cast<std::int64_t>(sim.uniform(100, 2'000))};
            const PhoneTime t2 = p.clock(replies);
            GameTime read = p.travel(sim, replies, true);
            if (late && std::uniform_int_distribution<int>(1, kLateOneIn)(sim.random()) == 1) {
                read += Micros{static_cast<std::int64_t>(sim.uniform(kMinLateUs, kMaxLateUs))};
            }
            sim.at(read, [&arbiter, id, t0, t1, t2] { arbiter.time_reply(id, t0, t1, t2); });
        });
    };

    // The keyboard's clock and its earlier keys, which fix its mapping.
    EventTimeMapper keyboard;
    const auto keyboard_epoch = static_cast<std::uint32_t>(random());
    const auto stamp = [&](GameTime t) {
        return static_cast<std::uint32_t>(keyboard_epoch +
                                          static_cast<std::uint32_t>(t.time_since_epoch().count() / 1000));
    };
    const auto key_lag = [&] { return Micros{static_cast<std::int64_t>(sim.uniform(200, 3'000))}; };
    std::vector<GameTime> earlier_keys;
    for (int k = 0; k < kEarlierKeys; ++k) {
        earlier_keys.emplace_back(Micros{static_cast<std::int64_t>(sim.uniform(kRaceAtUs - 60e6, kRaceAtUs - 1e6))});
    }
    std::sort(earlier_keys.begin(), earlier_keys.end());
    for (const GameTime t : earlier_keys) {
        sim.at(t + key_lag(), [&, t] { (void)keyboard.press_time(stamp(t), sim.now()); });
    }

    // Contestant phone_count is the keyboard; presses are one gap apart in a shuffled order.
    std::vector<int> order(static_cast<std::size_t>(phone_count) + 1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    std::shuffle(order.begin(), order.end(), random);
    const GameTime race_at{Micros{static_cast<std::int64_t>(kRaceAtUs)}};
    std::optional<int> first_arrival;
    GameTime first_arrival_at{};
    std::optional<GameTime> earliest_arrived_at;
    const auto arrives = [&](int who) {
        if (who == order.front()) {
            earliest_arrived_at = sim.now();
        }
        if (!first_arrival) {
            first_arrival = who;
            first_arrival_at = sim.now();
        }
    };
    std::vector<double> errors;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int who = order[k];
        const GameTime pressed = race_at + Micros{static_cast<std::int64_t>(k) * gap_ms * 1000};
        const char key = kKeys[static_cast<std::size_t>(who) % 3];
        if (who == phone_count) {
            sim.at(pressed + key_lag(), [&, who, pressed, key] {
                arrives(who);
                arbiter.keyboard_buzz(key, keyboard.press_time(stamp(pressed), sim.now()));
            });
        } else {
            const PhoneTime touch = phones[static_cast<std::size_t>(who)].clock(pressed);
            const GameTime sent = pressed + Micros{static_cast<std::int64_t>(sim.uniform(0, 1'000))};
            // Sent as the touch is handled, so the link's order holds against the replies around it.
            sim.at(sent, [&, who, touch, key] {
                sim.at(phones[static_cast<std::size_t>(who)].travel(sim, sim.now(), true), [&, who, touch, key] {
                    arrives(who);
                    arbiter.phone_buzz(static_cast<PhoneId>(who), key, touch);
                });
            });
        }
    }
    sim.run_until(race_at - Micros{1}, arbiter, send);
    for (std::size_t i = 0; i < phones.size(); ++i) {
        const auto* clock = arbiter.phone_clock(i);
        const GameTime estimated = clock->to_game_time(phones[i].clock(race_at));
        errors.push_back(static_cast<double>(std::abs((estimated - race_at).count())) / 1000.0);
    }
    sim.run_until(race_at + Micros{2'000'000}, arbiter, send);

    Outcome out;
    const int earliest = order.front();
    out.arrival_fair = first_arrival == earliest;
    out.arbiter_fair =
        first_delivered && first_delivered->key == kKeys[static_cast<std::size_t>(earliest) % 3] &&
        first_delivered->phone == (earliest == phone_count ? std::nullopt : std::optional<PhoneId>(earliest));
    // A lost race either came too late for the window (the cap) or was held and misjudged (the estimates).
    out.earliest_too_late = !out.arbiter_fair && (!earliest_arrived_at || *earliest_arrived_at > delivered_at);
    for (const SimPhone& p : phones) {
        out.slowest_ms = std::max(out.slowest_ms, p.delay_us / 1000.0);
        out.slowest_longest_ms = std::max(out.slowest_longest_ms, (p.delay_us + p.jitter_up_us) / 1000.0);
    }
    // Counted from the first arrival, which arrival order would have delivered at once.
    out.added_ms = static_cast<double>((delivered_at - first_arrival_at).count()) / 1000.0;
    out.clock_errors_ms = std::move(errors);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool late = argc > 1 && std::string(argv[1]) == "--late";
    const int first = late ? 2 : 1;
    const int races = argc > first ? std::atoi(argv[first]) : 5000;
    const std::uint64_t seed = argc > first + 1 ? std::strtoull(argv[first + 1], nullptr, 10) : 1;
    std::mt19937_64 random(seed);

    std::printf("%d races per gap and field, seed %llu; hold cap %lld ms%s\n\n", races,
                static_cast<unsigned long long>(seed), static_cast<long long>(BuzzArbiter::kHoldCap.count() / 1000),
                late ? "; one time reply in 16 read late" : "");
    qf::bench::RaceTable table(static_cast<double>(BuzzArbiter::kHoldCap.count()) / 1000.0);
    for (std::size_t g = 0; g < kGapsMs.size(); ++g) {
        for (const int phones : {2, 3}) {
            for (int r = 0; r < races; ++r) {
                table.add(phones - 2, g, race(random, phones, kGapsMs[g], late));
            }
        }
    }
    table.print();
    return 0;
}
