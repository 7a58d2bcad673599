#pragma once

// One whole game of key mashing on the headless pump, every event checked.

#include <cstdint>
#include <string>

namespace qf::testing {

struct SoakOutcome {
    bool ok = true;
    std::string report;        // the broken rule, the seed and the players' last actions
    std::int64_t game_ms = 0;  // virtual time from the start to the end of the program
    std::uint64_t events = 0;
};

// first_name: the first player's name, or null for a random one.
SoakOutcome play_soak_game(std::uint32_t seed, const std::string* first_name = nullptr);

}  // namespace qf::testing
