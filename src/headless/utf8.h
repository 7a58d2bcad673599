#pragma once

// UTF-8 as the headless pump and the test players type it: malformed bytes
// come through as themselves rather than being refused.

#include <cstddef>
#include <string>
#include <string_view>

namespace qf {

void append_utf8(std::string& out, char32_t ch);
// Decodes the code point at i and moves i past it.
char32_t next_code_point(std::string_view text, std::size_t& i);

}  // namespace qf
