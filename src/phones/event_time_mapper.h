#pragma once

// Puts the windowing system's event times (milliseconds on its own clock, wrapping at 2^32) on the game's
// clock, so a key press is judged by when it happened rather than when the program got to it. The event
// that reached the program soonest after its stamp fixes the mapping; a press never maps later than its
// arrival.

#include <cstdint>
#include <deque>
#include <optional>

#include "phones/game_time.h"

namespace qf::phones {

class EventTimeMapper {
public:
    // Events this old no longer fix the mapping, so a slow drift or a jump of either clock passes.
    static constexpr Micros kKeptFor{60'000'000};
    static constexpr std::size_t kKept = 64;

    // The press stamped `stamp` that the program got at `arrived`, on the game's clock.
    GameTime press_time(std::uint32_t stamp, GameTime arrived);

private:
    struct Seen {
        GameTime arrived;
        // Game time minus event time: the lag of this event plus the clocks' offset.
        Micros lag;
    };

    std::optional<std::uint32_t> last_stamp_;
    std::int64_t unwrapped_ms_ = 0;
    std::deque<Seen> seen_;
};

}  // namespace qf::phones
