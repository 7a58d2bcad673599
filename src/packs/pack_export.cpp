/*
 * Writes a set of banks out as a TOML question pack under the keys the reader in this namespace
 * looks for, with a block of help comments before each section. export_pack appends, in order, a
 * header, the name and format version, each multiple-choice table, each gibberish table, and then
 * the final round with its category tables. Every text goes through quoted and every list of texts
 * through list, so a quote, backslash or control character in a text cannot end its string or
 * break its line.
 */
#include <cstdio>
#include <string>

#include "packs/pack.h"

namespace qf::packs {

namespace {

// A TOML basic string: quotes, backslashes and control characters escaped, the rest as it is.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // Taken unsigned so that bytes from 0x80 up, the parts of multi-byte UTF-8 letters,
        // compare as large and pass through unchanged instead of reading as negative and being
        // escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A multi-line TOML array with one quoted text per line and a comma after each, the last included,
// which TOML allows; indent goes before each item's four spaces and before the closing bracket.
// Every caller passes an empty indent, so {"a", "b"} gives "[", then "    \"a\",", "    \"b\",",
// then "]".
template <typename Texts>
std::string list(const Texts& texts, std::string_view indent) {
    std::string out = "[\n";
    for (const auto& t : texts) {
        out.append(indent).append("    ").append(quoted(t)).append(",\n");
    }
    return out.append(indent).append("]");
}

constexpr std::string_view kHeader = R"(# A Quillfray! question pack: the questions of one game.
#
# Play it with      quillfray --pack FILE
# Start a new one   quillfray --export-pack > my-pack.toml
#
# Change the texts and values, and keep the shape: the game draws from exactly
# 36 multiple-choice questions, 6 gibberish questions and 3 final-round
# categories of 9 subjects each. Every text is shown letter for letter as plain
# text (markup stays text), must not be empty, and stays on one line. The file
# is TOML, saved as UTF-8, at most 1 MiB. A mistake is reported with its line
# and column, and the game does not start until every one is fixed.

)";

// The counts and limits in the help blocks are fixed text, not taken from the constants in pack.h:
// changing kMultipleChoiceCount or kHighestValue leaves them unchanged.
constexpr std::string_view kMultipleChoiceHelp = R"(
# Multiple-choice questions: exactly 36, each a [[multiple_choice]] table.
# Before each question the board offers three topics; the players pick one.
#   topic     the title in the topic list; no two questions (gibberish ones
#             included) share a topic. About 50 letters fit on two lines.
#   question  the question; about 100 letters fit on two lines.
#   choices   four different answers, shown beside 1) to 4); about 50 letters
#             fit on two lines.
#   correct   the number of the right choice, 1 to 4.
#   value     the points in round 1: a whole number from 1 to 4999 (round 2
#             doubles it, and "For" has room for four digits).
)";

constexpr std::string_view kGibberishHelp = R"(
# Gibberish questions: exactly 6, each a [[gibberish]] table. Two of them are
# drawn in a game, for questions 3 and 10.
#   topic     the title in the topic list, as above.
#   sentence  the nonsense sentence that sounds like the line, shown where a
#             question stands (about 100 letters).
#   accepted  four typed lines that count as right, compared exactly (letter
#             case, spaces and punctuation count). A line may repeat.
#   reveal    the line shown in the answer box when the question ends (about
#             60 letters).
#   clues     three clues, shown one after another as the value runs down
#             (about 80 letters each).
#   value     the points at the start: a multiple of 100 from 100 to 5000. It
#             runs down 100 a second (round 2: twice the value, 200 a second).
)";

constexpr std::string_view kFinalRoundHelp = R"(
# The final round: its card, and exactly 3 categories offered as its topics.
#   card         the text of the card that announces the final round; about
#                15 capital letters fit the screen, as many as HAMLET ATTACK!
# Each [[final_round.categories]] table:
#   title        the category's title in the topic list; the three differ.
#   subjects     exactly 9 pairs of a name and a description. A description
#                stands in the middle of the board while the names flash up;
#                a buzz on the name of the same pair scores. In a category the
#                nine names differ, and so do the nine descriptions. About 20
#                capitals of a description fit; a longer one runs off the
#                board's right edge, as some of Hamlet's do.
)";

}  // namespace

std::string export_pack(const content::BankSet& banks, std::string_view name) {
    std::string out(kHeader);
    out += "# The pack's name, for the people who share it; the game does not show it.\n";
    out += "name = " + quoted(name) + "\n";
    out += "# The format of this file; this program reads format 1.\n";
    out += "version = " + std::to_string(kFormatVersion) + "\n";

    out += kMultipleChoiceHelp;
    for (const auto& item : banks.multiple_choice) {
        // Multiple-choice tables are numbered in their comment by each item's id, gibberish tables
        // by their position counting from 1.
        out += "\n# Multiple-choice question " + std::to_string(item.id) + "\n[[multiple_choice]]\n";
        out += "topic = " + quoted(item.topic) + "\n";
        out += "question = " + quoted(item.question) + "\n";
        out += "choices = " + list(item.choices, "") + "\n";
        out += "correct = " + std::to_string(item.correct) + "\n";
        out += "value = " + std::to_string(item.value) + "\n";
    }

    out += kGibberishHelp;
    for (std::size_t i = 0; i < banks.gibberish.size(); ++i) {
        const auto& item = banks.gibberish[i];
        out += "\n# Gibberish question " + std::to_string(i + 1) + "\n[[gibberish]]\n";
        out += "topic = " + quoted(item.topic) + "\n";
        out += "sentence = " + quoted(item.sentence) + "\n";
        out += "accepted = " + list(item.accepted, "") + "\n";
        // The display field is written under the key reveal, the name the reader asks for.
        out += "reveal = " + quoted(item.display) + "\n";
        out += "clues = " + list(item.clues, "") + "\n";
        out += "value = " + std::to_string(item.value) + "\n";
    }

    out += kFinalRoundHelp;
    // The card comes straight after the [final_round] header: a key written after a
    // [[final_round.categories]] header would belong to that category instead.
    out += "\n[final_round]\ncard = " + quoted(banks.final_round_card) + "\n";
    for (const auto& category : banks.categories) {
        out += "\n# Final-round category " + std::to_string(category.number) + "\n[[final_round.categories]]\n";
        out += "title = " + quoted(category.title) + "\n";
        out += "subjects = [\n";
        for (const auto& subject : category.subjects) {
            // Each subject is an inline table on one line, as TOML requires of inline tables,
            // inside one array per category.
            out += "    { name = " + quoted(subject.name) + ", description = " + quoted(subject.description) + " },\n";
        }
        out += "]\n";
    }
    return out;
}

}  // namespace qf::packs
