#include "ui/one_line.h"

namespace qf {

bool is_one_line(std::string_view utf8) {
    const auto at = [&](std::size_t k) { return k < utf8.size() ? static_cast<unsigned char>(utf8[k]) : 0u; };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned byte = at(i);
        // C1 is U+0080 to U+009F, encoded C2 80 to C2 9F; U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
        const bool c0_or_del = byte < 0x20 || byte == 0x7F;
        const bool c1 = byte == 0xC2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9F;
        const bool separator = byte == 0xE2 && at(i + 1) == 0x80 && (at(i + 2) == 0xA8 || at(i + 2) == 0xA9);
        if (c0_or_del || c1 || separator) {
            return false;
        }
    }
    return true;
}

}  // namespace qf
