// Whole headless games, three players, fifteen questions and the final round,
// played the way people play them (thinking, buzzing, typing, reading boxes),
// once with every poll tick and once with parked polls: what a game costs in
// CPU and how that compares with the game time it covers.
// Usage: parked_polls [GAMES]   (default 40)

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "headless/headless_pump.h"

namespace {

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class Players {
public:
    explicit Players(std::uint32_t seed) : rng_(seed) {}

    // Milliseconds from lo to hi.
    std::int64_t think(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(rng_() % static_cast<std::uint32_t>(hi - lo + 1));
    }
    bool chance(int percent) { return static_cast<int>(rng_() % 100) < percent; }
    char32_t one_of(std::u32string_view keys) { return keys[rng_() % keys.size()]; }

private:
    std::mt19937 rng_;
};

// Types like a person, a character every 150 ms.
void type_slowly(qf::HeadlessPump& pump, std::string_view text) {
    for (const char c : text) {
        pump.type(std::string_view(&c, 1));
        pump.advance(150);
    }
}

struct Cost {
    std::int64_t game_ms = 0;
    std::uint64_t ticks = 0;
    bool ended = false;
};

Cost play_game(std::uint32_t seed, bool park) {
    qf::HeadlessPump pump(seed);
    pump.set_park_polls(park);
    Players players(seed);
    pump.box_open_for = [&players](const qf::Message&) { return players.think(800, 2500); };
    pump.start();
    qf::FrmGame& b = pump.board();

    pump.advance(players.think(2000, 5000));
    pump.press(U'3');
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        pump.advance(1000);
        type_slowly(pump, name);
        pump.enter();
    }
    // A generous bound: a game is over in well under an hour.
    while (!pump.ended() && pump.now() < 3'600'000) {
        if (b.visible() && b.state_is(qf::state::CTopic1)) {
            pump.advance(players.think(1500, 6000));
            pump.press(players.one_of(U"123"));
        } else if (b.visible() && b.state_is(qf::state::Question) && b.lblr.number() == qf::kFinalQuestion) {
            // The final round: a buzz now and then, mostly on the right name.
            pump.advance(players.think(300, 1500));
            if (b.intPickA != 0 && b.lblValue.number() == b.intPickA && players.chance(70)) {
                pump.press(players.one_of(U"qbp"));
            }
        } else if (b.visible() && b.state_is(qf::state::Question) && !b.txtGAnswer.visible()) {
            pump.advance(players.think(2000, 16000));
            if (b.state_is(qf::state::Question) && players.chance(70)) {
                pump.press(players.one_of(U"qbp"));
            }
        } else if (b.txtGAnswer.has_focus()) {
            pump.advance(players.think(1000, 3000));
            const std::string line = players.chance(60) ? b.strChoice1 : "Something is rotten";
            type_slowly(pump, line);
            pump.enter();
        } else if (b.visible() && b.state_is(qf::state::Answer)) {
            pump.advance(players.think(500, 5000));
            pump.press(players.one_of(U"1234"));
        } else {
            pump.advance(100);
        }
    }
    return {pump.now(), pump.ticks_fired(), pump.ended()};
}

void measure(const char* name, bool park, int games) {
    Cost total;
    int ended = 0;
    const double start = cpu_seconds();
    for (int g = 0; g < games; ++g) {
        const Cost c = play_game(static_cast<std::uint32_t>(g + 1), park);
        total.game_ms += c.game_ms;
        total.ticks += c.ticks;
        ended += c.ended ? 1 : 0;
    }
    const double cpu = cpu_seconds() - start;
    const double game_s = static_cast<double>(total.game_ms) / 1000.0;
    std::printf("%-12s %6d %7d %12.1f %12llu %12.3f   1 : %.0f\n", name, games, ended, game_s / games,
                static_cast<unsigned long long>(total.ticks / static_cast<std::uint64_t>(games)), 1000.0 * cpu / games,
                game_s / cpu);
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    std::printf("%-12s %6s %7s %12s %12s %12s   %s\n", "polls", "games", "ended", "game-s/game", "ticks/game",
                "CPU-ms/game", "CPU : game time");
    measure("every tick", false, games);
    measure("parked", true, games);
    return 0;
}
