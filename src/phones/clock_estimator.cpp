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
    const GameTime newest = samples_.back().t3;
    // An exchange's offset is off by at most half its round trip, plus the drift since it was made.
    const auto error_bound = [&](const Sample& s) {
        const double drifted = static_cast<double>((newest - s.t3).count()) * kMaxDriftPpm * 1e-6;
        return static_cast<double>(s.round_trip.count()) / 2.0 + drifted;
    };
    const Sample& best = *std::min_element(samples_.begin(), samples_.end(), [&](const Sample& a, const Sample& b) {
        return error_bound(a) < error_bound(b);
    });
    offset_ = best.offset;
    round_trip_ = best.round_trip;
    longest_round_trip_ = Micros{0};
    Micros longest_back{0};
    for (const Sample& s : samples_) {
        longest_round_trip_ = std::max(longest_round_trip_, s.round_trip);
        longest_back = std::max(longest_back, s.back + offset_);
    }
    reach_ = std::max(longest_back, Micros{0}) + kReachMargin;
}

}  // namespace qf::phones
