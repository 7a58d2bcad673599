/*
 * Plays one whole game of key mashers on a seeded headless pump, with a checker watching every
 * event. The players act until the game ends, the checker fails or virtual time passes the bound
 * from longest_game_ms(kMashers); a thrown exception becomes a checker failure. A game still
 * running, or one that ended past the bound, then fails; otherwise the game-over checks run.
 */
#include "support/soak_game.h"

#include <exception>

#include "support/play_checker.h"
#include "support/random_player.h"

namespace qf::testing {

SoakOutcome play_soak_game(std::uint32_t seed, const std::string* first_name) {
    HeadlessPump pump(seed);
    pump.start();
    PlayChecker checker(pump);
    RandomPlayer players(pump, seed, kMashers, first_name);
    pump.box_open_for = [&players](const Message&) { return players.box_delay(); };

    constexpr std::int64_t bound = longest_game_ms(kMashers);
    try {
        // The time bound keeps a game that never ends from looping forever.
        while (!pump.ended() && checker.ok() && pump.now() <= bound) {
            players.act();
        }
    } catch (const std::exception& e) {
        checker.fail(std::string("exception: ") + e.what());
    }
    // These checks run only while nothing has failed yet, so the report names the first fault.
    if (checker.ok()) {
        if (!pump.ended()) {
            checker.fail("the game still runs at " + std::to_string(pump.now()) +
                         " ms, past the longest a game takes (" + std::to_string(bound) + " ms)");
        } else if (checker.ended_at() > bound) {
            checker.fail("the game ended at " + std::to_string(checker.ended_at()) +
                         " ms, past the longest a game takes (" + std::to_string(bound) + " ms)");
        } else {
            checker.check_game_over();
        }
    }
    SoakOutcome outcome;
    outcome.ok = checker.ok();
    outcome.game_ms = pump.ended() ? checker.ended_at() : pump.now();
    outcome.events = checker.events_checked();
    if (!outcome.ok) {
        outcome.report =
            "seed " + std::to_string(seed) + ": " + checker.fault() + "\nlast actions:\n" + players.recent_actions();
    }
    return outcome;
}

}  // namespace qf::testing
