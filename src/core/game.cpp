#include "core/game.h"

namespace qf {

Game::Game(Platform& p) : platform(p), frmGame(*this), frmBlack(*this) {}

void Game::start() {
    frmGame.Form_Load();
    frmGame.show();
}

std::int16_t Game::draw(std::int16_t n) {
    const float product = static_cast<float>(n) * platform.next_random();
    const auto k = static_cast<std::int16_t>(static_cast<int>(product) + 1);
    // Single-precision rounding can lift r just below 1 to exactly n.
    return k > n ? n : k;
}

void Game::message(std::string_view text, std::string_view title) { platform.message_box(text, title); }

void Game::end() {
    platform.end_program();
    throw ProgramEnded{};
}

}  // namespace qf
