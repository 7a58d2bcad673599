#pragma once

// The parser's errors, told in the words of the one who wrote the pack where the slip is a usual one (a text
// without its closing quote, curly quotes, 1,000, a ' inside '...', a Windows path, [categories] with one
// bracket), and placed where the slip is.

#include <cstdint>
#include <string_view>

#include "packs/pack.h"

namespace qf::packs {

// `text` is the whole file, well-formed UTF-8; line and column are the parser's, description its own words.
Problem explain_parse_error(std::string_view text, std::uint32_t line, std::uint32_t column,
                            std::string_view description);

}  // namespace qf::packs
