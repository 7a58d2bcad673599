/*
 * Translates Qt key events into the game's key-down codes, modifier bits and typed characters.
 * key_down_code tries letter, digit and function-key ranges first, then the named-key table, then
 * shifted digit symbols off the keypad, and gives 0 for anything else. KeyRepeats remembers the
 * last release, and is_repeat compares the next press against it, so every release must pass
 * through released first.
 */
#include "app/qt_keys.h"

#include <array>
#include <utility>

#include "ui/controls.h"

namespace qf {

namespace {

// Return and keypad Enter both give kKeyEnter, and Backtab (Shift+Tab) gives the same 9 as Tab.
constexpr std::array<std::pair<int, int>, 24> kNamedKeys{{
    {Qt::Key_Return, kKeyEnter}, {Qt::Key_Enter, kKeyEnter}, {Qt::Key_Escape, kKeyEscape},
    {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
    {Qt::Key_Space, 32},         {Qt::Key_Shift, 16},        {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},           {Qt::Key_Pause, 19},        {Qt::Key_CapsLock, 20},
    {Qt::Key_PageUp, 33},        {Qt::Key_PageDown, 34},     {Qt::Key_End, 35},
    {Qt::Key_Home, 36},          {Qt::Key_Left, 37},         {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},         {Qt::Key_Down, 40},         {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},        {Qt::Key_NumLock, 144},     {Qt::Key_ScrollLock, 145},
}};

// Shifted digits on a US keyboard report the symbol; the key is the digit's.
constexpr std::array<std::pair<int, int>, 10> kShiftedDigits{{
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
}};

}  // namespace

int key_down_code(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return key;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // A keypad 5 gives 96 + 5 = 101; a top-row 5 keeps Qt's code, which is ASCII '5'.
        return keypad ? 96 + (key - Qt::Key_0) : key;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        // F1 gives 112, F12 gives 123, F24 gives 135.
        return 112 + (key - Qt::Key_F1);
    }
    for (const auto& [qt, code] : kNamedKeys) {
        if (key == qt) {
            return code;
        }
    }
    // A keypad asterisk is its own key rather than Shift+8, so keypad keys skip this table.
    if (!keypad) {
        for (const auto& [qt, code] : kShiftedDigits) {
            if (key == qt) {
                return code;
            }
        }
    }
    return 0;
}

int shift_state(Qt::KeyboardModifiers modifiers) {
    // Shift with Alt gives 1 | 4 = 5.
    return (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) | (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
           (modifiers.testFlag(Qt::AltModifier) ? 4 : 0);
}

std::vector<char16_t> typed_characters(const QKeyEvent& event) {
    // Escape and Enter type a fixed character, whatever text the event carries.
    switch (event.key()) {
        case Qt::Key_Escape: return {u'\x1b'};
        case Qt::Key_Return:
        case Qt::Key_Enter: return {u'\r'};
        default: break;
    }
    std::vector<char16_t> out;
    for (const QChar c : event.text()) {
        out.push_back(c.unicode());
    }
    return out;
}

void KeyRepeats::released(const QKeyEvent& event) {
    // Only the last release is kept; each new one replaces it.
    key_ = event.key();
    time_ = event.timestamp();
}

bool KeyRepeats::is_repeat(const QKeyEvent& event) const {
    // Events made up without a time carry 0 and match nothing.
    return event.isAutoRepeat() || (time_ != 0 && event.key() == key_ && event.timestamp() == time_);
}

}  // namespace qf
