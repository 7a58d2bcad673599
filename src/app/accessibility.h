#pragma once

// What screen readers are told: every label's caption as static text, the screens' names,
// and the text boxes' purpose. The toolkit's own interfaces cover the text boxes and message boxes.

#include <QString>

#include "ui/controls.h"

namespace qf {

inline constexpr char kCardScreenName[] = "Quillfray! cards";

// Teaches the accessibility layer the game's painted labels and screens; safe to call more than once.
void install_accessibility();

// What a text box is for, as its accessible name.
[[nodiscard]] QString accessible_name(const TextBox& box);

}  // namespace qf
