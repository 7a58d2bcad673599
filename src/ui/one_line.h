#pragma once

// One line of text, as the board's labels and answer box hold it: the rule for every text that comes from
// outside the keyboard (a question pack, a phone).

#include <string_view>

namespace qf {

// False when the UTF-8 text holds a line break, a tab or another control character: C0, DEL, C1, U+2028 or
// U+2029. Bytes that are not UTF-8 are left to the caller.
[[nodiscard]] bool is_one_line(std::string_view utf8);

}  // namespace qf
