#include "core/game.h"

namespace qf {

Game::Game(Platform& p) : platform(p), frmGame(*this), frmBlack(*this) {}

void Game::start() {
    frmGame.Form_Load();
    frmGame.show();
}

std::int16_t Game::draw(std::int16_t n) {
    // n * r stays below n even for the largest float under 1, so this is 1 to n.
    const float product = static_cast<float>(n) * platform.next_random();
    return static_cast<std::int16_t>(static_cast<int>(product) + 1);
}

void Game::message(std::string_view text, std::string_view title) { platform.message_box(text, title); }

void Game::end() {
    platform.end_program();
    throw ProgramEnded{};
}

}  // namespace qf
