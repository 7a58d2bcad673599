#pragma once

// What the board draws for a text: what was typed, drawable, and no more than fits on a screen.

#include <QString>
#include <string_view>

namespace qf {

// Control characters and line breaks become U+FFFD, the visible replacement
// character, and a tab a space, so a pasted name stays on one line; invalid
// UTF-8 becomes U+FFFD too.
[[nodiscard]] QString printable_text(std::string_view utf8);

// A label's text: printable, and cut after the grapheme cluster that no board
// could show, so a pasted 100,000-character name costs what a screenful costs.
[[nodiscard]] QString label_text(std::string_view utf8);

// A message box's text: printable; an overlong one keeps its start and its end
// around an ellipsis, so the box fits on a screen and its last words show.
[[nodiscard]] QString message_text(std::string_view utf8);

}  // namespace qf
