// Plays whole three-player games on the headless pump as people play them
// (tests/support's players in the kPeople style: thinking, buzzing, typing,
// reading boxes), to the end of the program, and prints what they cost: CPU
// time per game and per timer tick, and CPU time against the game's own
// (virtual) time. The millisecond loader poll dominates, so these are the
// figures to watch when the polls change. Game g is played from seed g.
// Usage: headless_game [--compare-polls] [GAMES]   (default 10 games)
//   --compare-polls  plays the same games twice, with every poll tick and with
//                    parked polls (the default), and prints both.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "headless/headless_pump.h"
#include "support/random_player.h"

namespace {

// A game runs about ten minutes; one that runs past this is stuck.
constexpr std::int64_t kStuckMs = 60LL * 60 * 1000;

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct GameFigures {
    std::uint64_t ticks = 0;
    std::int64_t game_ms = 0;
    std::size_t messages = 0;
};

GameFigures play_game(std::uint32_t seed, bool park) {
    qf::HeadlessPump pump(seed);
    pump.set_park_polls(park);
    pump.start();
    qf::testing::RandomPlayer players(pump, seed, qf::testing::kPeople);
    pump.box_open_for = [&players](const qf::Message&) { return players.box_delay(); };
    pump.advance(2000);
    pump.press(U'3');
    qf::FrmGame& b = pump.board();
    while (!pump.ended()) {
        if (pump.now() > kStuckMs) {
            std::fprintf(stderr, "game %u stuck at question %lld in state %s\n%s", seed,
                         static_cast<long long>(b.lblr.number()), std::string(b.lblCheckpoint.caption()).c_str(),
                         players.recent_actions().c_str());
            std::exit(1);
        }
        players.act();
    }
    const auto& said = pump.messages();
    if (said.size() < 2 || said[said.size() - 2].text != "Game Over!") {
        std::fprintf(stderr, "game %u ended without its game-over announcement\n", seed);
        std::exit(1);
    }
    return {pump.ticks_fired(), pump.now(), said.size()};
}

void measure(const char* polls, bool park, int games) {
    GameFigures total;
    const double start = cpu_seconds();
    for (int g = 0; g < games; ++g) {
        const GameFigures f = play_game(static_cast<std::uint32_t>(g + 1), park);
        total.ticks += f.ticks;
        total.game_ms += f.game_ms;
        total.messages += f.messages;
    }
    const double spent = cpu_seconds() - start;
    const double game_seconds = static_cast<double>(total.game_ms) / 1000.0;
    std::printf("polls                      %s\n", polls);
    std::printf("games                      %d\n", games);
    std::printf("game time per game         %.1f s (virtual)\n", game_seconds / games);
    std::printf("message boxes per game     %.1f\n", static_cast<double>(total.messages) / games);
    std::printf("timer ticks per game       %llu\n", static_cast<unsigned long long>(total.ticks / games));
    std::printf("CPU ms per game            %.1f\n", 1000.0 * spent / games);
    std::printf("ns per tick                %.1f\n", 1e9 * spent / static_cast<double>(total.ticks));
    std::printf("CPU : game time            1 : %.0f\n", game_seconds / spent);
}

}  // namespace

int main(int argc, char** argv) {
    bool compare = false;
    int games = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--compare-polls") == 0) {
            compare = true;
        } else {
            games = std::max(1, std::atoi(argv[i]));
        }
    }
    if (compare) {
        measure("every tick", false, games);
        std::printf("\n");
    }
    measure("parked", true, games);
    return 0;
}
