#pragma once

// Names players might type or paste to make the others laugh, or to break the
// board: markup, huge lengths, both writing directions, joined emoji,
// combining marks, CJK, control characters, broken UTF-8, the game's own
// state names, numbers, blanks. Each must come out on the board as typed.

#include <array>
#include <string>
#include <string_view>

namespace qf::testing {

struct HostileName {
    std::string_view label;  // what the case is about, for failure messages and test names
    std::string_view piece;  // the name, or the piece repeated to make it
    int repeat = 1;

    [[nodiscard]] std::string text() const {
        std::string name;
        name.reserve(piece.size() * static_cast<std::size_t>(repeat));
        for (int i = 0; i < repeat; ++i) {
            name.append(piece);
        }
        return name;
    }
    [[nodiscard]] std::size_t size() const { return piece.size() * static_cast<std::size_t>(repeat); }
};

// Escape (27) is left out: typed, it ends the program, which is a test of its own.
inline constexpr std::array kHostileNames{
    HostileName{"BoldMarkup", "<b>x</b>"},
    HostileName{"ImageMarkup", "<img src=x>"},
    HostileName{"Entity", "&amp;"},
    HostileName{"StyleMarkup", "<style>*{color:red}</style>"},
    HostileName{"LinkMarkup", "<a href=\"x\">Yorick</a>"},
    HostileName{"ThousandCharacters", "W", 1000},
    HostileName{"HundredThousandCharacters", "Mw", 50000},
    HostileName{"RightToLeft", "\u05d4\u05de\u05dc\u05d8 \u0647\u0627\u0645\u0644\u062a"},
    HostileName{"MixedDirections",
                "Ham \u05d4\u05de\u05dc\u05d8 123 \u202etelmaH\u202c \u0647\u0627\u0645\u0644\u062a!"},
    HostileName{"EmojiWithJoinersAndSkinTones",
                "\U0001f468\u200d\U0001f469\u200d\U0001f467\u200d\U0001f466 \U0001f44d\U0001f3fd "
                "\U0001f3f3\ufe0f\u200d\U0001f308"},
    HostileName{"CombiningMarks", "Z\u0324\u0354\u0367\u0311a\u0308\u0356\u032dl\u036e\u0312g\u030co\u0319e\u0301"},
    HostileName{"Cjk", "\u54c8\u59c6\u96f7\u7279 \u30cf\u30e0\u30ec\u30c3\u30c8 \ud584\ub9bf"},
    HostileName{"ControlCharactersAndTab", "Tab\there\x01\x07\x08\x1f\x7f"},
    HostileName{"LineBreaks", "first\nsecond\r\nthird"},
    HostileName{"LoneSurrogate", "Ham\xed\xa0\x80let"},
    HostileName{"InvalidUtf8", "\xff\xfe\xc3(\x80\xf0\x9f"},
    HostileName{"NulByte", std::string_view{"Ophe\0lia", 8}},
    HostileName{"StateNameQuestion", "Question"},
    HostileName{"StateNameCTopic", "CTopic"},
    HostileName{"Spaces", "   "},
    HostileName{"Number", "-500"},
    HostileName{"FormatString", "%s%n%x%d{0}"},
    HostileName{"InvisibleCharacters", "\u200b\ufeff\u2060"},
    HostileName{"MessageText", "No name?  Fine.  Now you're Rosencrantz."},
};

}  // namespace qf::testing
