/*
 * Ends the game once the final round is over. It shows a "Game Over!" box, then a box that names
 * the winner or the tie by comparing the score plates' numbers, then ends the game. With one
 * player only the middle plate, lblB, is read; with two, the outer plates lblQ and lblP; with
 * three, all of them.
 */
#include <string>

#include "core/game.h"

namespace qf {

namespace {

constexpr std::string_view kGameOver = "Game Over!";

// Concatenates the pieces in order with nothing between them, so each piece carries its own
// spaces.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const auto piece : pieces) {
        text.append(piece);
    }
    return text;
}

}  // namespace

// The result names the winner, or those who tied, by the whole numbers on the plates in play.
void FrmGame::announce_game_over() {
    // Called before the final round has run out, this does nothing: no box is shown and the game
    // goes on.
    if (!over()) {
        return;
    }
    game_.message(kGameOver);
    const auto q = lblQ.number();
    const auto b = lblB.number();
    const auto p = lblP.number();
    const std::string_view nq = lblName10.caption();
    const std::string_view nb = lblName20.caption();
    const std::string_view np = lblName30.caption();
    std::string result;
    // A lone player's name and score sit on the middle plate, where setup puts the only name.
    if (intPlayers == 1) {
        result = joined({"You earned ", lblB.caption(), " points."});
    } else if (intPlayers == 2) {
        // Scores are compared as numbers, but the text shows the plate's caption; on a tie the
        // left plate's caption stands for both.
        if (q > p) {
            result = joined({nq, " WINS!  You earned ", lblQ.caption(), " points."});
        } else if (p > q) {
            result = joined({np, " WINS!  You earned ", lblP.caption(), " points."});
        } else {
            result = joined({"There has been a tie!  Both earned ", lblQ.caption(), " points."});
        }
    } else if (intPlayers == 3) {
        // A sole winner must beat both others strictly, and a pair ties only above the third, so
        // the last branch runs only when all three are equal, e.g. 1500, 1500, 1500.
        if (q > b && q > p) {
            result = joined({nq, " WINS!  You earned ", lblQ.caption(), " points."});
        } else if (b > q && b > p) {
            result = joined({nb, " WINS! You earned ", lblB.caption(), " points."});
        } else if (p > b && p > q) {
            result = joined({np, " WINS! You earned ", lblP.caption(), " points."});
        } else if (q == b && q > p) {
            result = joined({nq, " and ", nb, " have tied for the win with ", lblQ.caption(), " points."});
        } else if (b == p && b > q) {
            result = joined({nb, " and ", np, " have tied for the win with ", lblB.caption(), " points."});
        } else if (p == q && p > b) {
            result = joined({np, " and ", nq, " have tied for the win with ", lblP.caption(), " points."});
        } else {
            result = joined({"There has been a three-way tie!  Everyone has earned ", lblQ.caption(), " points."});
        }
    }
    // With intPlayers outside 1 to 3 no result is built, so only the Game Over box shows before
    // the end.
    if (!result.empty()) {
        game_.message(result);
    }
    game_.end();
}

}  // namespace qf
