#pragma once

// Which tap counts in which phase, and what it becomes: exactly the key (or typed line) a player at the
// keyboard would give, at a moment the keyboard's key would reach the same handler.

#include <optional>
#include <string>
#include <variant>

#include "phones/messages.h"
#include "ui/board.h"

namespace qf::phones {

// The game as a phone's tap finds it.
struct Moment {
    const FrmGame& board;
    // The board is the screen that is up and no message box is open: a key typed now reaches the board.
    bool board_has_keyboard = false;
    // The open box's text, if any.
    std::string_view message;
    // The open box's number, counting every box opened since the start; 0 while none is open.
    int box = 0;
};

// A key a player would press, or, with key 0, a line typed into the answer box (or the name box) followed by
// Enter, or the OK of the open message box with this number, as Enter would press it.
struct Delivery {
    char16_t key = 0;
    std::string line;
    bool to_name_box = false;
    int box = 0;
};

// What a tap from the phone on player's seat (0: none) does now.
[[nodiscard]] std::variant<Delivery, Refusal> decide(const Request& tap, int player, const Moment& now);

// A key pressed now would reach the board's key handler, not a text box: a phone's buzz counts only then.
[[nodiscard]] bool keys_reach_board(const Moment& now);

// Gives a delivery to the game as the keyboard would: a key to the board's key handler, a line into the
// answer box or the name box followed by Enter. Call inside the driver's door. A box's OK is the driver's
// own to press: the door is shut while a box is open.
void give(FrmGame& board, const Delivery& delivery);

// What the phones show of the board now; `taken` says which seats hold a phone. No result: that takes the
// board before, which a ViewFollower keeps.
[[nodiscard]] BoardView view_of(const Moment& now, const std::array<bool, 3>& taken);

// Follows the board from view to view: a plate's score that changes is a result, kept until the next
// question is asked, with the right answer as the board stood while it was asked.
class ViewFollower {
public:
    [[nodiscard]] BoardView next(const Moment& now, const std::array<bool, 3>& taken);

private:
    std::optional<BoardView> last_;
    std::optional<ResultView> result_;
    // The question the result belongs to.
    int result_question_ = 0;
    // A multiple-choice question's right choice, or a gibberish question's line, while it is asked.
    std::string right_answer_;
    bool answer_is_line_ = false;
    // Whom the open box is about: the turn's player as the box opened, kept for the boxes that follow it.
    int about_ = 0;
};

}  // namespace qf::phones
