// Plays whole three-player games on the headless pump as players would, to the
// end of the program, and prints what they cost: CPU time per game and per
// timer tick, and CPU time against the game's own (virtual) time. The
// millisecond loader poll dominates, so these are the figures to watch when
// the polls change.
//
// The players of game g act from seed g: they take a while to pick a topic,
// usually buzz on a multiple-choice question and press some digit, leave the
// gibberish questions to run out, and buzz a few times in the final round.

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "headless/headless_pump.h"

namespace {

// Finer than any timer but the loader's, so the game's end is seen on time.
constexpr std::int64_t kStepMs = 10;
// A game runs about seven minutes; one that runs past this is stuck.
constexpr std::int64_t kStuckMs = 60LL * 60 * 1000;
constexpr double kBuzzChance = 0.75;
constexpr int kFinalRoundBuzzes = 5;
constexpr char16_t kBuzzKeys[] = {u'q', u'b', u'p'};

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct GameFigures {
    std::uint64_t ticks = 0;
    std::int64_t game_ms = 0;
    std::size_t messages = 0;
};

class Players {
public:
    explicit Players(std::uint32_t seed) : pump_(seed), rng_(seed), seed_(seed) {}

    GameFigures play() {
        pump_.start();
        qf::FrmGame& b = pump_.board();
        pump_.press(u'3');
        for (const char* name : {"Ann", "Bob", "Cy"}) {
            while (!pump_.ended() && !(b.txtInput.visible() && b.txtInput.enabled())) {
                wait(kStepMs);
            }
            wait(between(500, 1500));
            pump_.type(name);
            pump_.enter();
        }
        std::int64_t question = -1;
        bool played = false;
        while (!pump_.ended()) {
            if (pump_.now() > kStuckMs) {
                std::fprintf(stderr, "game %u stuck at question %lld in state %s\n", seed_,
                             static_cast<long long>(b.lblr.number()), std::string(b.lblCheckpoint.caption()).c_str());
                std::exit(1);
            }
            if (b.lblr.number() != question) {
                question = b.lblr.number();
                played = false;
            }
            if (!b.visible() || played) {
                wait(kStepMs);
            } else if (b.state_is(qf::state::CTopic1)) {
                wait(between(400, 2500));
                pump_.press(static_cast<char32_t>(u'1' + between(0, 2)));
            } else if (b.state_is(qf::state::Question)) {
                played = true;
                if (question == qf::kFinalQuestion) {
                    play_final_round();
                } else if (!qf::is_gibberish_id(b.intQuestion)) {
                    play_choice();
                }
            } else {
                wait(kStepMs);
            }
        }
        const auto& said = pump_.messages();
        if (said.size() < 2 || said[said.size() - 2].text != "Game Over!") {
            std::fprintf(stderr, "game %u ended without its game-over announcement\n", seed_);
            std::exit(1);
        }
        return {pump_.ticks_fired(), pump_.now(), said.size()};
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    // Waits in small steps, so that the clock stops where the program ended.
    void wait(std::int64_t ms) {
        for (std::int64_t waited = 0; waited < ms && !pump_.ended(); waited += kStepMs) {
            pump_.advance(std::min(kStepMs, ms - waited));
        }
    }

    void play_choice() {
        qf::FrmGame& b = pump_.board();
        if (std::bernoulli_distribution(kBuzzChance)(rng_)) {
            wait(between(1000, 12000));
            pump_.press(kBuzzKeys[between(0, 2)]);
            wait(between(500, 4000));
            if (b.state_is(qf::state::Answer)) {
                pump_.press(static_cast<char32_t>(u'1' + between(0, 3)));
            }
        }
    }

    void play_final_round() {
        for (int k = 0; k < kFinalRoundBuzzes && !pump_.ended(); ++k) {
            wait(between(3000, 20000));
            pump_.press(kBuzzKeys[between(0, 2)]);
        }
    }

    qf::HeadlessPump pump_;
    std::mt19937 rng_;
    std::uint32_t seed_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    GameFigures total;
    const double start = cpu_seconds();
    for (int g = 0; g < games; ++g) {
        const GameFigures f = Players(static_cast<std::uint32_t>(g + 1)).play();
        total.ticks += f.ticks;
        total.game_ms += f.game_ms;
        total.messages += f.messages;
    }
    const double spent = cpu_seconds() - start;
    const double game_seconds = static_cast<double>(total.game_ms) / 1000.0;
    std::printf("games                      %d\n", games);
    std::printf("game time per game         %.1f s (virtual)\n", game_seconds / games);
    std::printf("message boxes per game     %.1f\n", static_cast<double>(total.messages) / games);
    std::printf("timer ticks per game       %llu\n", static_cast<unsigned long long>(total.ticks / games));
    std::printf("CPU ms per game            %.1f\n", 1000.0 * spent / games);
    std::printf("ns per tick                %.1f\n", 1e9 * spent / static_cast<double>(total.ticks));
    std::printf("CPU : game time            1 : %.0f\n", game_seconds / spent);
    return 0;
}
