#pragma once

// Moments on the game's monotonic clock and on a phone's own clock, in microseconds. The two clocks differ
// by an unknown offset and run at slightly different rates; the types keep them from being mixed up.

#include <chrono>
#include <cstdint>

namespace qf::phones {

using Micros = std::chrono::microseconds;

struct GameClock {
    using rep = std::int64_t;
    using period = std::micro;
    using duration = Micros;
    using time_point = std::chrono::time_point<GameClock>;
    static constexpr bool is_steady = true;
};

struct PhoneClock {
    using rep = std::int64_t;
    using period = std::micro;
    using duration = Micros;
    using time_point = std::chrono::time_point<PhoneClock>;
    static constexpr bool is_steady = true;
};

using GameTime = GameClock::time_point;
using PhoneTime = PhoneClock::time_point;

// A phone's connection, as the server numbers them.
using PhoneId = std::uint64_t;

}  // namespace qf::phones
