#pragma once

// Qt key events in the game's terms: key-down codes for text boxes, typed characters for screens.

#include <QKeyEvent>
#include <vector>

namespace qf {

// 13 Enter, 27 Escape, letters upper-case, digits as typed, keypad digits 96 to 105; 0 for other keys.
[[nodiscard]] int key_down_code(const QKeyEvent& event);
// 1 Shift, 2 Ctrl, 4 Alt, added together.
[[nodiscard]] int shift_state(Qt::KeyboardModifiers modifiers);
// The characters a key press types; empty for keys that type nothing (Shift alone).
[[nodiscard]] std::vector<char16_t> typed_characters(const QKeyEvent& event);

// Tells a held key's repeats from fresh presses. X11 sends each repeat as a release and a press with one
// timestamp, and the toolkit flags it only when both have already arrived together.
class KeyRepeats {
public:
    void released(const QKeyEvent& event);
    [[nodiscard]] bool is_repeat(const QKeyEvent& event) const;

private:
    int key_ = 0;
    quint64 time_ = 0;
};

}  // namespace qf
