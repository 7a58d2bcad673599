#pragma once

// One game: the two screens, their variables, and the platform they call out
// through. Drivers create it, mirror its screens and deliver its events.

#include <cstdint>

#include "core/platform.h"
#include "ui/board.h"
#include "ui/interstitial.h"

namespace qf {

// Thrown by Game::end() so that the handler that ended the program runs no
// further; drivers catch it where they deliver events.
struct ProgramEnded {};

struct Game {
    explicit Game(Platform& platform);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Platform& platform;
    FrmGame frmGame;
    FrmBlack frmBlack;

    // Creates the game as the program starts: the board's load handler runs,
    // then the board is shown.
    void start();

    // A whole number from 1 to n: int(n * r) + 1 in single precision.
    std::int16_t draw(std::int16_t n);

    void message(std::string_view text, std::string_view title = kAppTitle);
    [[noreturn]] void end();
};

}  // namespace qf
