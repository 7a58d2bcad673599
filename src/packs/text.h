#pragma once

// What the pack reader makes of raw text: where UTF-8 holds, how a text or file name is shown on a terminal,
// and which texts only look blank.

#include <cstddef>
#include <string>
#include <string_view>

namespace qf::packs {

// The length of the well-formed UTF-8 sequence at i, or 0 when the bytes there are not UTF-8.
std::size_t utf8_length(std::string_view text, std::size_t i);

// The text as a terminal may show it: control characters (C0, DEL, C1) as \u001B and the like, a byte
// that is not UTF-8 as \xE9.
std::string escaped(std::string_view text);

// Only spaces of any width, or characters that show nothing (zero-width spaces and joiners, direction marks
// and the like): a board would show the text as empty. The text is well-formed UTF-8.
bool looks_blank(std::string_view utf8);

}  // namespace qf::packs
