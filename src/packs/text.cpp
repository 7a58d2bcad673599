/*
 * Decodes UTF-8 by hand so the pack reader can show and judge raw text. utf8_length checks the
 * sequence starting at an index, code_point joins the bytes of a sequence it accepted, and escaped
 * and looks_blank walk a text one sequence at a time using both. escaped turns control characters
 * and bad bytes into visible escapes, and looks_blank tests each code point against a range table.
 * Nothing is shared between calls.
 */
#include "packs/text.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace qf::packs {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Spaces (Unicode's space separators) and the characters that are drawn as nothing (its default-ignorable
// ones), in order.
constexpr std::array<Range, 20> kBlankLooking{{
    {0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},
    {0x115F, 0x1160}, {0x1680, 0x1680}, {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},
    {0x202A, 0x202F}, {0x205F, 0x206F}, {0x3000, 0x3000},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
}};

// Expects a length of 1 to 4 with all its bytes present; any other length falls to the four-byte
// case. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
char32_t code_point(std::string_view text, std::size_t i, std::size_t length) {
    const auto byte = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[i + k])); };
    switch (length) {
        case 1: return byte(0);
        case 2: return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
        case 3: return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        default:
            return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
    }
}

bool is_blank_looking(char32_t c) {
    return std::ranges::any_of(kBlankLooking, [c](const Range& r) { return c >= r.first && c <= r.last; });
}

}  // namespace

std::size_t utf8_length(std::string_view text, std::size_t i) {
    // Reads past the end as 0, so a sequence cut short by the end of the text fails its
    // continuation test and yields 0 instead of reading out of bounds.
    const auto at = [&](std::size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; };
    const unsigned lead = at(i);
    const auto follows = [&](std::size_t k, unsigned lowest = 0x80, unsigned highest = 0xBF) {
        return at(i + k) >= lowest && at(i + k) <= highest;
    };
    if (lead < 0x80) return 1;
    // C0 and C1 are left out because they could only start overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
    // The second byte's range rules out overlong forms and surrogates (E0, ED) and code points past U+10FFFF.
    if (lead >= 0xE0 && lead <= 0xEF) {
        const bool second = lead == 0xE0 ? follows(1, 0xA0) : lead == 0xED ? follows(1, 0x80, 0x9F) : follows(1);
        return second && follows(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // For example, F4 90 80 80 would be U+110000, so it is refused.
        const bool second = lead == 0xF0 ? follows(1, 0x90) : lead == 0xF4 ? follows(1, 0x80, 0x8F) : follows(1);
        return second && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
}

std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8_length(text, i);
        char code[8];
        // A bad byte is escaped on its own and the walk goes on at the next byte, so the valid
        // characters after it are kept.
        if (length == 0) {
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += code;
            ++i;
            continue;
        }
        const char32_t c = code_point(text, i, length);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned>(c));
            out += code;
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

bool looks_blank(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        // A byte that utf8_length refuses is read as a one-byte code point, so the loop always
        // moves on. An empty text counts as blank.
        const std::size_t length = std::max<std::size_t>(utf8_length(utf8, i), 1);
        if (!is_blank_looking(code_point(utf8, i, length))) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace qf::packs
