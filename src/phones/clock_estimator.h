#pragma once

// How one phone's clock stands against the game's, learnt from time-stamp exchanges over its connection:
// the game sends its clock's time t0, the phone answers with its own times of receipt t1 and of reply t2,
// and the game notes the answer's arrival t3 (the exchange of the network time protocols). An exchange
// whose round trip was short says the most about the offset, so the estimate rests on the shortest of a
// few recent ones; older ones count as longer, since the phone's clock drifts (at most 100 ppm). Once the
// exchanges span half a minute or more, a line through the quickest of them measures the drift itself.

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "phones/game_time.h"

namespace qf::phones {

class ClockEstimator {
public:
    // Exchanges kept (a minute and a half): enough for quick ones and to measure the drift by.
    static constexpr std::size_t kWindow = 32;
    // Quick exchanges right after connecting, so the first buzz already has an estimate; then few, so an
    // idle game stays quiet.
    static constexpr std::size_t kWarmupExchanges = 6;
    static constexpr Micros kWarmupInterval{250'000};
    static constexpr Micros kSteadyInterval{3'000'000};
    // A phone that leaves the warm-up's requests unanswered (a page asleep in the background) is asked on the
    // steady beat from then on, so it cannot keep the game awake four times a second.
    static constexpr std::size_t kWarmupRequests = 2 * kWarmupExchanges;
    // A reply later than this is taken for lost; its stamp is forgotten.
    static constexpr Micros kReplyTimeout{2'000'000};
    static constexpr std::size_t kMaxOutstanding = 4;
    // The fastest a phone's clock may run against the game's, in parts per million.
    static constexpr double kMaxDriftPpm = 100.0;
    // Enough quick exchanges, far enough apart, to tell the drift from the jitter.
    static constexpr std::size_t kDriftExchanges = 8;
    static constexpr Micros kDriftSpan{30'000'000};
    // The share of recent replies whose delay the reach covers: one reply read late (the game's loop held up
    // elsewhere) must not hold every buzz for as long as it stays among the kept exchanges.
    static constexpr double kReachQuantile = 0.875;
    // Added to that delay, for the jitter the exchanges have not caught.
    static constexpr Micros kReachMargin{3'000};

    explicit ClockEstimator(GameTime connected) : connected_(connected) {}

    // When the next exchange should start: at once after connecting, then on the warm-up beat, then on
    // the steady one.
    [[nodiscard]] GameTime next_exchange_due() const;
    // Notes a request sent now; returns its t0, which the reply must carry back.
    GameTime start_exchange(GameTime now);

    enum class Reply { Taken, UnknownStamp, Disordered };
    // A reply to the request stamped t0, arriving at t3. Only stamps this estimator handed out and has not
    // seen answered are taken, and only times that run forward, so a phone cannot invent a round trip.
    Reply add_reply(GameTime t0, PhoneTime t1, PhoneTime t2, GameTime t3);

    [[nodiscard]] bool has_estimate() const { return !samples_.empty(); }
    // The phone's clock minus the game's at the latest reply; zero before the first.
    [[nodiscard]] Micros offset() const { return offset_; }
    [[nodiscard]] GameTime to_game_time(PhoneTime t) const;
    // How fast the phone's clock runs against the game's, once the exchanges span long enough to tell.
    [[nodiscard]] double drift_ppm() const { return drift_ppm_; }
    // The round trip of the exchange the estimate rests on (what the join window shows).
    [[nodiscard]] Micros round_trip() const { return round_trip_; }
    // The longest round trip among the kept exchanges.
    [[nodiscard]] Micros longest_round_trip() const { return longest_round_trip_; }
    // How long a message from the phone lately takes to reach the game, the slowest eighth of the replies set
    // aside, with a margin: a buzz pressed at time p is in by p + reach().
    [[nodiscard]] Micros reach() const { return reach_; }
    [[nodiscard]] std::size_t exchanges() const { return replies_; }

private:
    struct Sample {
        GameTime t3;
        Micros round_trip;
        Micros offset;
        // t3 - t2 on the two clocks, which the offset turns into the reply's delay.
        Micros back;
    };

    // The offset at the latest reply and the drift, as a line through the quickest exchanges; none while
    // they are too few or too close together.
    struct Line {
        double drift_ppm;
        double offset_us;
    };
    void estimate();
    [[nodiscard]] std::optional<Line> drift_line() const;

    GameTime connected_;
    std::optional<GameTime> last_sent_;
    std::vector<GameTime> outstanding_;
    std::size_t sent_ = 0;
    std::deque<Sample> samples_;
    std::size_t replies_ = 0;
    GameTime newest_{};
    Micros offset_{0};
    double drift_ppm_ = 0;
    Micros round_trip_{0};
    Micros longest_round_trip_{0};
    Micros reach_{0};
};

}  // namespace qf::phones
