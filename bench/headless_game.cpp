// Plays whole games on the headless pump and prints what they cost: CPU time
// per game and per timer tick. The millisecond loader poll dominates, so this
// is the figure to watch when the polls change.

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/headless_pump.h"

namespace {

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Three players sit down, then every question is offered, chosen, carded,
// left standing for its fifteen seconds and closed as the countdown would;
// the final round runs its two minutes.
std::uint64_t play_game(std::uint32_t seed) {
    qf::HeadlessPump pump(seed);
    pump.start();
    qf::FrmGame& b = pump.board();
    pump.press(U'3');
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        pump.advance(1000);
        pump.type(name);
        pump.enter();
    }
    pump.advance(2000);
    const char keys[] = {'1', '2', '3'};
    for (int q = 1; q <= 15 && !pump.ended(); ++q) {
        pump.press(static_cast<char32_t>(keys[seed % 3]));
        while (!b.visible()) {
            pump.advance(10);
        }
        pump.advance(q == 15 ? 120000 : 15000);
        if (q < 15) {
            b.tmrTimer.stop();
            b.set_state(qf::state::CTopic);
            pump.advance(5);
        }
    }
    return pump.ticks_fired();
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::uint64_t ticks = 0;
    const double start = cpu_seconds();
    for (int g = 0; g < games; ++g) {
        ticks += play_game(static_cast<std::uint32_t>(g + 1));
    }
    const double spent = cpu_seconds() - start;
    std::printf("games                %d\n", games);
    std::printf("timer ticks per game %llu\n", static_cast<unsigned long long>(ticks / games));
    std::printf("CPU ms per game      %.1f\n", 1000.0 * spent / games);
    std::printf("ns per tick          %.1f\n", 1e9 * spent / static_cast<double>(ticks));
    return 0;
}
