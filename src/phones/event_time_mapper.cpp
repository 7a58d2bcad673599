#include "phones/event_time_mapper.h"

#include <algorithm>

namespace qf::phones {

GameTime EventTimeMapper::press_time(std::uint32_t stamp, GameTime arrived) {
    if (last_stamp_) {
        // The difference taken modulo 2^32 crosses the wrap, and a stamp a little behind the last stays behind.
        unwrapped_ms_ += static_cast<std::int32_t>(stamp - *last_stamp_);
    } else {
        unwrapped_ms_ = stamp;
    }
    last_stamp_ = stamp;

    const Micros event{unwrapped_ms_ * 1000};
    seen_.push_back({arrived, arrived.time_since_epoch() - event});
    while (seen_.size() > kKept || arrived - seen_.front().arrived > kKeptFor) {
        seen_.pop_front();
    }
    const auto least =
        std::min_element(seen_.begin(), seen_.end(), [](const Seen& a, const Seen& b) { return a.lag < b.lag; });
    return std::min(arrived, GameTime{event + least->lag});
}

}  // namespace qf::phones
