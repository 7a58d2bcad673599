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
    void beep();
    [[noreturn]] void end();

    // Every real change to a control or screen, and every call out (a draw,
    // a box, a beep), counted.
    [[nodiscard]] std::uint64_t changes() const;

    // Runs a poll's tick; true when it changed anything the game can see.
    // Drivers may park a poll after a tick that changed nothing.
    bool tick_poll(Timer& poll);
    // Whether the game has changed since the last poll tick: catches writes
    // made from outside any event, as tests make them.
    [[nodiscard]] bool changed_since_last_poll() const;

private:
    std::uint64_t calls_out_ = 0;
    // The game as the last poll tick left it.
    std::uint64_t changes_after_poll_ = 0;
    BoardVariables variables_after_poll_;
};

}  // namespace qf
