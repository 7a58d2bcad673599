#include "phones/clock_estimator.h"

#include <algorithm>
#include <cmath>

namespace qf::phones {

GameTime ClockEstimator::next_exchange_due() const {
    if (!last_sent_) {
        return connected_;
    }
    return *last_sent_ + (replies_ < kWarmupExchanges ? kWarmupInterval : kSteadyInterval);
}

GameTime ClockEstimator::start_exchange(GameTime now) {
    std::erase_if(outstanding_, [&](GameTime t0) { return now - t0 > kReplyTimeout; });
    if (outstanding_.size() == kMaxOutstanding) {
        outstanding_.erase(outstanding_.begin());
    }
    // Two requests in one microsecond would share a stamp; the later one waits its turn.
    if (!outstanding_.empty() && outstanding_.back() >= now) {
        now = outstanding_.back() + Micros{1};
    }
    outstanding_.push_back(now);
    last_sent_ = now;
    return now;
}

ClockEstimator::Reply ClockEstimator::add_reply(GameTime t0, PhoneTime t1, PhoneTime t2, GameTime t3) {
    const auto sent = std::find(outstanding_.begin(), outstanding_.end(), t0);
    if (sent == outstanding_.end() || t3 - t0 > kReplyTimeout) {
        return Reply::UnknownStamp;
    }
    const Micros round_trip = (t3 - t0) - (t2 - t1);
    if (t2 < t1 || t3 < t0 || round_trip < Micros{0}) {
        return Reply::Disordered;
    }
    outstanding_.erase(sent);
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
    newest_ = samples_.back().t3;
    const auto age_s = [&](const Sample& s) { return static_cast<double>((newest_ - s.t3).count()) * 1e-6; };
    // An exchange's offset is off by at most half its round trip, plus the drift since it was made.
    const auto error_bound = [&](const Sample& s) {
        return static_cast<double>(s.round_trip.count()) / 2.0 + age_s(s) * kMaxDriftPpm;
    };
    const Sample& best = *std::min_element(samples_.begin(), samples_.end(), [&](const Sample& a, const Sample& b) {
        return error_bound(a) < error_bound(b);
    });
    round_trip_ = best.round_trip;
    double offset = static_cast<double>(best.offset.count());
    drift_ppm_ = 0;

    // Over a long enough span the drift shows: a line through the offsets, each weighed by how little its
    // round trip exceeds the shortest (its error is at most half that excess).
    const Micros shortest = std::min_element(samples_.begin(), samples_.end(), [](const Sample& a, const Sample& b) {
                                return a.round_trip < b.round_trip;
                            })->round_trip;
    if (samples_.size() >= kDriftExchanges && age_s(samples_.front()) >= kDriftSpanSeconds) {
        double sw = 0, sx = 0, sy = 0;
        for (const Sample& s : samples_) {
            const double excess_ms = static_cast<double>((s.round_trip - shortest).count()) / 1000.0;
            const double w = 1.0 / ((excess_ms + 0.5) * (excess_ms + 0.5));
            sw += w;
            sx += w * -age_s(s);
            sy += w * static_cast<double>(s.offset.count());
        }
        const double mx = sx / sw;
        const double my = sy / sw;
        double sxy = 0, sxx = 0;
        for (const Sample& s : samples_) {
            const double excess_ms = static_cast<double>((s.round_trip - shortest).count()) / 1000.0;
            const double w = 1.0 / ((excess_ms + 0.5) * (excess_ms + 0.5));
            const double dx = -age_s(s) - mx;
            sxy += w * dx * (static_cast<double>(s.offset.count()) - my);
            sxx += w * dx * dx;
        }
        // Microseconds per second are parts per million.
        drift_ppm_ = std::clamp(sxy / sxx, -kMaxDriftPpm, kMaxDriftPpm);
        offset = my - drift_ppm_ * mx;
    }
    offset_ = Micros{std::llround(offset)};

    longest_round_trip_ = Micros{0};
    Micros longest_back{0};
    for (const Sample& s : samples_) {
        longest_round_trip_ = std::max(longest_round_trip_, s.round_trip);
        const Micros then{std::llround(offset - drift_ppm_ * age_s(s))};
        longest_back = std::max(longest_back, s.back + then);
    }
    reach_ = std::max(longest_back, Micros{0}) + kReachMargin;
}

GameTime ClockEstimator::to_game_time(PhoneTime t) const {
    const GameTime rough{t.time_since_epoch() - offset_};
    const double since_s = static_cast<double>((rough - newest_).count()) * 1e-6;
    return rough - Micros{std::llround(drift_ppm_ * since_s)};
}

}  // namespace qf::phones
