/*
 * Converts between code points and UTF-8 bytes for the headless pump: append_utf8 adds a character
 * to a text box's text, and next_code_point splits typed text into presses. Bytes that do not form
 * a whole character decode as themselves, one at a time.
 */
#include "headless/utf8.h"

namespace qf {

void append_utf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

char32_t next_code_point(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // The lead byte gives the count of bytes that follow. A byte below 0xC0, whether ASCII or a
    // stray continuation byte, stands alone.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        extra = 0;  // cut short: the lead byte comes through alone
    }
    // The mask keeps the lead's payload bits: for C3 A9 it takes (0xC3 & 0x1F) = 3, shifts it by 6
    // and adds 0x29, which gives 0xE9.
    char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        ch = (ch << 6) | (byte(i + static_cast<std::size_t>(k)) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return ch;
}

}  // namespace qf
