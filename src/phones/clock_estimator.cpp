/*
 * Turns time-stamp exchanges with one phone into an estimate of its clock. start_exchange stamps
 * each request and keeps at most four unanswered stamps; add_reply takes a reply only for one of
 * them, stores it as a sample in a window of kWindow, and calls estimate. estimate picks the
 * sample with the smallest error bound, replaces its offset with drift_line's fitted line when
 * there is one, and recomputes the delay that reach covers. to_game_time reads the stored offset,
 * drift and newest_, so it follows the latest taken reply.
 */
#include "phones/clock_estimator.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace qf::phones {

GameTime ClockEstimator::next_exchange_due() const {
    if (!last_sent_) {
        return connected_;
    }
    // Warm-up lasts only while both counts are low: a phone that sent no replies to twelve
    // requests is next asked 3 s after the last request, not 0.25 s.
    const bool warming_up = replies_ < kWarmupExchanges && sent_ < kWarmupRequests;
    return *last_sent_ + (warming_up ? kWarmupInterval : kSteadyInterval);
}

GameTime ClockEstimator::start_exchange(GameTime now) {
    // Expired stamps go first, so the oldest live stamp is dropped only when all four are still
    // within the timeout.
    std::erase_if(outstanding_, [&](GameTime t0) { return now - t0 > kReplyTimeout; });
    if (outstanding_.size() == kMaxOutstanding) {
        outstanding_.erase(outstanding_.begin());
    }
    // Two requests in one microsecond would share a stamp; the later one waits its turn.
    if (!outstanding_.empty() && outstanding_.back() >= now) {
        // Keeps stamps strictly increasing so each reply matches one of them: with a stamp at 1000
        // µs and now at 1000, the new stamp is 1001.
        now = outstanding_.back() + Micros{1};
    }
    outstanding_.push_back(now);
    last_sent_ = now;
    ++sent_;
    return now;
}

ClockEstimator::Reply ClockEstimator::add_reply(GameTime t0, PhoneTime t1, PhoneTime t2, GameTime t3) {
    const auto sent = std::find(outstanding_.begin(), outstanding_.end(), t0);
    // The timeout also applies at arrival, so a stamp still listed but answered more than 2 s
    // later is refused.
    if (sent == outstanding_.end() || t3 - t0 > kReplyTimeout) {
        return Reply::UnknownStamp;
    }
    // The phone's holding time is removed: 10,000 µs between t0 and t3 with t2 - t1 = 2,000 gives
    // a round trip of 8,000.
    const Micros round_trip = (t3 - t0) - (t2 - t1);
    if (t2 < t1 || t3 < t0 || round_trip < Micros{0}) {
        return Reply::Disordered;
    }
    outstanding_.erase(sent);
    // there is offset plus outbound delay, back is return delay minus offset. With offset
    // 1,000,000 and 4,000 each way, there = 1,004,000 and back = -996,000, so (there - back) / 2 =
    // 1,000,000.
    const Micros there = t1.time_since_epoch() - t0.time_since_epoch();
    const Micros back = t3.time_since_epoch() - t2.time_since_epoch();
    samples_.push_back({t3, round_trip, (there - back) / 2, back});
    if (samples_.size() > kWindow) {
        samples_.pop_front();
    }
    ++replies_;
    estimate();
    return Reply::Taken;
}

void ClockEstimator::estimate() {
    // Ages, and the fitted line's origin, are measured from the t3 of the sample just added.
    newest_ = samples_.back().t3;
    const auto age_s = [&](const Sample& s) { return static_cast<double>((newest_ - s.t3).count()) * 1e-6; };
    // An exchange's offset is off by at most half its round trip, plus the drift since it was made.
    const auto error_bound = [&](const Sample& s) {
        // In microseconds, since ppm is microseconds per second: a 6 ms round trip 60 s old bounds
        // 3,000 + 6,000 = 9,000, worse than a fresh 8 ms one at 4,000.
        return static_cast<double>(s.round_trip.count()) / 2.0 + age_s(s) * kMaxDriftPpm;
    };
    const Sample& best = *std::min_element(samples_.begin(), samples_.end(), [&](const Sample& a, const Sample& b) {
        return error_bound(a) < error_bound(b);
    });
    round_trip_ = best.round_trip;
    double offset = static_cast<double>(best.offset.count());
    // Reset each time, so without a line the offset is the best sample's own.
    drift_ppm_ = 0;

    if (const auto line = drift_line()) {
        drift_ppm_ = line->drift_ppm;
        offset = line->offset_us;
    }
    offset_ = Micros{std::llround(offset)};

    longest_round_trip_ = Micros{0};
    std::vector<Micros> delays;
    delays.reserve(samples_.size());
    for (const Sample& s : samples_) {
        longest_round_trip_ = std::max(longest_round_trip_, s.round_trip);
        // The offset as it stood when that sample arrived, walked back along the drift; back plus
        // it is that reply's delay on the game's clock.
        const Micros then{std::llround(offset - drift_ppm_ * age_s(s))};
        delays.push_back(s.back + then);
    }
    // With 32 samples the index is 27 (0.875 × 31 rounded down), setting the four longest delays
    // aside; with one sample it is 0. A negative delay counts as zero before the margin.
    const auto covered =
        delays.begin() + static_cast<std::ptrdiff_t>(kReachQuantile * static_cast<double>(delays.size() - 1));
    std::nth_element(delays.begin(), covered, delays.end());
    reach_ = std::max(*covered, Micros{0}) + kReachMargin;
}

std::optional<ClockEstimator::Line> ClockEstimator::drift_line() const {
    // At least 16 samples are needed before a line is tried.
    if (samples_.size() < 2 * kDriftExchanges) {
        return std::nullopt;
    }
    // The quickest quarter of the exchanges (ties all in), each off by at most half its round trip's excess
    // over the shortest.
    std::vector<Micros> round_trips;
    for (const Sample& s : samples_) {
        round_trips.push_back(s.round_trip);
    }
    // At least 8; with 32 samples, cut is the eighth shortest round trip, and ties with it all
    // join, so quickest may hold more than 8.
    const std::size_t quarter = std::max(kDriftExchanges, samples_.size() / 4);
    const auto cut = round_trips.begin() + static_cast<std::ptrdiff_t>(quarter - 1);
    std::nth_element(round_trips.begin(), cut, round_trips.end());
    std::vector<const Sample*> quickest;
    for (const Sample& s : samples_) {
        if (s.round_trip <= *cut) {
            quickest.push_back(&s);
        }
    }
    const auto [first, last] = std::minmax_element(quickest.begin(), quickest.end(),
                                                   [](const Sample* a, const Sample* b) { return a->t3 < b->t3; });
    // The quickest exchanges must span at least 30 s of arrival time.
    if ((*last)->t3 - (*first)->t3 < kDriftSpan) {
        return std::nullopt;
    }
    // Least squares, in seconds before the latest reply against microseconds of offset.
    const auto x = [&](const Sample* s) { return static_cast<double>((s->t3 - newest_).count()) * 1e-6; };
    const auto y = [](const Sample* s) { return static_cast<double>(s->offset.count()); };
    double mx = 0;
    double my = 0;
    for (const Sample* s : quickest) {
        mx += x(s);
        my += y(s);
    }
    mx /= static_cast<double>(quickest.size());
    my /= static_cast<double>(quickest.size());
    double sxy = 0;
    double sxx = 0;
    for (const Sample* s : quickest) {
        sxy += (x(s) - mx) * (y(s) - my);
        sxx += (x(s) - mx) * (x(s) - mx);
    }
    // Microseconds per second are parts per million.
    const double drift = std::clamp(sxy / sxx, -kMaxDriftPpm, kMaxDriftPpm);
    return Line{drift, my - drift * mx};
}

GameTime ClockEstimator::to_game_time(PhoneTime t) const {
    // Removes the offset, then the drift since the latest reply: at 50 ppm, 10 s later, 500 µs
    // more comes off.
    const GameTime rough{t.time_since_epoch() - offset_};
    const double since_s = static_cast<double>((rough - newest_).count()) * 1e-6;
    return rough - Micros{std::llround(drift_ppm_ * since_s)};
}

}  // namespace qf::phones
