#include "core/game.h"

namespace qf {

Game::Game(Platform& p) : platform(p), frmGame(*this), frmBlack(*this) {}

void Game::start() {
    frmGame.Form_Load();
    frmGame.show();
}

std::int16_t Game::draw(std::int16_t n) {
    ++calls_out_;
    // n * r stays below n even for the largest float under 1, so this is 1 to n.
    const float product = static_cast<float>(n) * platform.next_random();
    return static_cast<std::int16_t>(static_cast<int>(product) + 1);
}

void Game::message(std::string_view text, std::string_view title) {
    ++calls_out_;
    platform.message_box(text, title);
}

void Game::beep() {
    ++calls_out_;
    platform.beep();
}

void Game::end() {
    platform.end_program();
    throw ProgramEnded{};
}

std::uint64_t Game::changes() const { return frmGame.changes() + frmBlack.changes() + calls_out_; }

bool Game::tick_poll(Timer& poll) {
    const std::uint64_t before = changes();
    // Assigning into the kept copy reuses its buffers: no allocation per tick.
    variables_after_poll_ = frmGame;
    if (poll.on_tick) {
        poll.on_tick();
    }
    const bool changed = changes() != before || variables_after_poll_ != frmGame;
    if (changed) {
        variables_after_poll_ = frmGame;
    }
    changes_after_poll_ = changes();
    return changed;
}

bool Game::changed_since_last_poll() const {
    return changes() != changes_after_poll_ || variables_after_poll_ != frmGame;
}

}  // namespace qf
