// Plays whole key-mashed games for a range of seeds, every event checked, and
// prints each broken rule with its seed, then one line of figures.
// Usage: soak FIRST_SEED GAMES

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/soak_game.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FIRST_SEED GAMES\n", argv[0]);
        return 2;
    }
    const auto first = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const auto games = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const auto start = std::chrono::steady_clock::now();
    std::uint32_t failures = 0;
    std::uint64_t events = 0;
    double virtual_ms = 0;
    std::int64_t longest = 0;
    for (std::uint32_t seed = first; seed < first + games; ++seed) {
        const auto outcome = qf::testing::play_soak_game(seed);
        events += outcome.events;
        virtual_ms += static_cast<double>(outcome.game_ms);
        longest = std::max(longest, outcome.game_ms);
        if (!outcome.ok) {
            ++failures;
            std::printf("FAIL %s\n", outcome.report.c_str());
            std::fflush(stdout);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("games %u failures %u seconds %.1f events %llu virtual_hours %.2f longest_game_s %.1f\n", games,
                failures, seconds, static_cast<unsigned long long>(events), virtual_ms / 3.6e6,
                static_cast<double>(longest) / 1000.0);
    return failures == 0 ? 0 : 1;
}
