#pragma once

// Names players type or paste to make the others laugh, or to break the board.
// Bytes, not characters: invalid UTF-8 is pasted as such, and the Qt side turns
// it into U+FFFD replacement characters.

#include <array>
#include <cstddef>
#include <string_view>

namespace qf::testing {

struct HostileName {
    std::string_view label;  // a short name for test output, letters and digits only
    std::string_view text;
};

// Built at compile time: a literal this long is past what compilers must accept.
template <std::size_t Times, std::size_t N>
constexpr std::array<char, (N - 1) * Times> repeated(const char (&piece)[N]) {
    std::array<char, (N - 1) * Times> out{};
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k] = piece[k % (N - 1)];
    }
    return out;
}

inline constexpr auto kThousandCharacters = repeated<100>("To be, or ");
inline constexpr auto kHundredThousandCharacters = repeated<10'000>("HamletDane");
inline constexpr std::string_view kThousandCharacterName{kThousandCharacters.data(), kThousandCharacters.size()};
inline constexpr std::string_view kHundredThousandCharacterName{kHundredThousandCharacters.data(),
                                                                kHundredThousandCharacters.size()};

static_assert(kThousandCharacterName.size() == 1'000);
static_assert(kHundredThousandCharacterName.size() == 100'000);

using namespace std::string_view_literals;

inline constexpr HostileName kHostileNames[] = {
    {"BoldMarkup", "<b>x</b>"},
    {"ImageTag", "<img src=x onerror=alert(1)>"},
    {"Entities", "&amp; &lt;b&gt; &#65;"},
    {"StyleSheet", "<style>*{color:red}</style>"},
    {"ThousandCharacters", kThousandCharacterName},
    {"HundredThousandCharacters", kHundredThousandCharacterName},
    {"Hebrew", "המלט נסיך דנמרק"},
    {"Arabic", "هاملت أمير الدنمارك"},
    {"MixedDirections", "Ophelia אופליה 42 أوفيليا!"},
    {"RightToLeftOverride", "Ann\u202EnnA"},
    {"EmojiFamily", "👨‍👩‍👧‍👦"},
    {"EmojiSkinTones", "👍🏽👋🏿🧑🏻‍🎤"},
    {"FlagOfDenmark", "🇩🇰"},
    {"CombiningAccent", "Ophe\u0301lie"},
    {"StackedMarks",
     "Y\u0334\u0322\u031B\u0351\u0357\u0361o\u0337\u0316\u0346\u0314r\u0338\u0328\u0300\u0301\u0302ick"},
    {"Chinese", "哈姆雷特"},
    {"JapaneseAndKorean", "ハムレット 햄릿"},
    {"ControlCharacters", "A\0\x01\x07\x1b[31mB\x7f"sv},
    {"LineBreaks", "Ann\r\nBob\u2028Cy\u0085Di"},
    {"Tab", "Ann\tBob"},
    {"LoneSurrogate", "Ann\xED\xA0\x80"},
    {"InvalidUtf8", "\xFF\xFE\xC3("},
    {"StateNameQuestion", "Question"},
    {"StateNameCTopic", "CTopic"},
    {"OnlySpaces", "   "},
    {"FormatDirectives", "%s%n%x{0}\\"},
};

}  // namespace qf::testing
