#include "packs/slips.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string>
#include <utility>

#include "packs/text.h"

namespace qf::packs {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Quotes a word processor puts in for " and '.
constexpr std::array<std::string_view, 9> kCurlyQuotes{"\u201C", "\u201D", "\u201E", "\u201F", "\u2018",
                                                       "\u2019", "\u201A", "\u00AB", "\u00BB"};

// The lists a pack holds, each table of which has its header in two brackets.
struct List {
    std::string_view name;
    std::string_view items;
};
constexpr std::array<List, 3> kLists{{
    {"multiple_choice", "questions"},
    {"gibberish", "questions"},
    {"final_round.categories", "categories"},
}};

// One line of the file, without its line break; columns count characters from 1.
class SourceLine {
public:
    SourceLine(std::string_view text, std::uint32_t number) {
        std::size_t start = 0;
        for (std::uint32_t n = 1; n < number && start < text.size(); ++n) {
            const std::size_t end = text.find('\n', start);
            start = end == std::string_view::npos ? text.size() : end + 1;
        }
        std::size_t end = text.find('\n', start);
        end = end == std::string_view::npos ? text.size() : end;
        text_ = text.substr(start, end - start);
        if (text_.ends_with('\r')) {
            text_.remove_suffix(1);
        }
        // The parser does not count a byte-order mark.
        if (start == 0 && text_.starts_with(kBom)) {
            text_.remove_prefix(kBom.size());
        }
    }

    std::string_view text() const { return text_; }
    std::uint32_t columns() const { return column_of(text_.size()); }

    std::uint32_t column_of(std::size_t byte) const {
        std::uint32_t column = 1;
        for (std::size_t i = 0; i < byte && i < text_.size(); ++i) {
            column += (static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80 ? 1 : 0;
        }
        return column;
    }

    std::size_t byte_of(std::uint32_t column) const {
        std::uint32_t seen = 1;
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
                if (seen == column) {
                    return i;
                }
                ++seen;
            }
        }
        return text_.size();
    }

    // The byte of the first character that is not a blank.
    std::size_t start() const {
        const std::size_t first = text_.find_first_not_of(" \t");
        return first == std::string_view::npos ? text_.size() : first;
    }

private:
    std::string_view text_;
};

// The place of a slip: the parser's line, its column held to the end of that line.
struct Place {
    std::uint32_t line;
    std::uint32_t column;
};

std::optional<std::string_view> curly_quote_at(std::string_view s) {
    for (const auto q : kCurlyQuotes) {
        if (s.starts_with(q)) {
            return q;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> curly_quote_in(std::string_view s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (const auto q = curly_quote_at(s.substr(i))) {
            return q;
        }
    }
    return std::nullopt;
}

// The quote that opens a text still open at the end of the line, if any.
std::optional<std::size_t> unclosed_quote(std::string_view line) {
    std::optional<std::size_t> open;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (open) {
            if (quote == '"' && c == '\\') {
                ++i;
            } else if (c == quote) {
                open.reset();
            }
        } else if (c == '#') {
            break;
        } else if (c == '"' || c == '\'') {
            open = i;
            quote = c;
        }
    }
    return open;
}

// The header's name with its brackets and blanks taken away, and whether it had two brackets each side.
std::optional<std::pair<std::string, bool>> header_of(std::string_view line) {
    std::string name;
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] != '[') {
        return std::nullopt;
    }
    const bool two = line.substr(first).starts_with("[[");
    for (std::size_t i = first + (two ? 2 : 1); i < line.size() && line[i] != ']'; ++i) {
        if (line[i] != ' ' && line[i] != '\t') {
            name += line[i];
        }
    }
    return std::pair{name, two};
}

bool has(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

Problem slip(const Place& at, std::string what) { return {at.line, at.column, std::move(what)}; }

// [list] where [[list]] was meant: the parser stops at the next header of the list, or at the one that
// clashes with it; the slip is the first header of the list with one bracket.
std::optional<Problem> single_bracket_list(std::string_view text, std::string_view description) {
    if (!has(description, "table header: cannot redefine")) {
        return std::nullopt;
    }
    for (const auto& list : kLists) {
        if (!has(description, "'" + std::string(list.name) + "'")) {
            continue;
        }
        std::uint32_t number = 1;
        for (std::size_t start = 0; start < text.size(); ++number) {
            std::size_t end = text.find('\n', start);
            end = end == std::string_view::npos ? text.size() : end;
            const std::string_view raw = text.substr(start, end - start);
            if (const auto header = header_of(raw); header && !header->second && header->first == list.name) {
                const SourceLine line(text, number);
                return slip({number, line.column_of(line.start())},
                            "[" + std::string(list.name) + "] has one bracket each side; " + std::string(list.items) +
                                " are written [[" + std::string(list.name) + "]]");
            }
            start = end + 1;
        }
    }
    return std::nullopt;
}

}  // namespace

Problem explain_parse_error(std::string_view text, std::uint32_t line_number, std::uint32_t column,
                            std::string_view description) {
    line_number = std::max<std::uint32_t>(line_number, 1);
    SourceLine line(text, line_number);
    // The parser places an end of file after a last line break one column past that line's end.
    Place at{line_number, std::clamp<std::uint32_t>(column, 1, line.columns())};
    const std::size_t byte = line.byte_of(at.column);
    const std::string_view here = line.text().substr(byte);
    const std::string_view before = line.text().substr(0, byte);

    if (const auto problem = single_bracket_list(text, description)) {
        return *problem;
    }
    if (description.starts_with("Error while parsing table header: cannot")) {
        // The parser tells a clash of headers once it has read the whole header line, at the next one.
        if (header_of(line.text())) {
            at.column = line.column_of(line.start());
        } else if (line_number > 1 && header_of(SourceLine(text, line_number - 1).text())) {
            line = SourceLine(text, --at.line);
            at.column = line.column_of(line.start());
        }
    }

    if (const auto quote = curly_quote_at(here)) {
        return slip(at, escaped(*quote) + " is a curly quote; use straight quotes \" or ' around a text");
    }
    const bool in_string = description.starts_with("Error while parsing string") ||
                           description.starts_with("Error while parsing literal string");
    if (in_string && here.empty()) {
        if (const auto open = unclosed_quote(line.text())) {
            const Place opening{at.line, line.column_of(*open)};
            if (const auto quote = curly_quote_in(line.text().substr(*open))) {
                return slip(opening, "this text ends with the curly quote " + escaped(*quote) +
                                         "; use straight quotes \" or ' around a text");
            }
            const char quote = line.text()[*open];
            return slip(opening, std::string("this text has no closing ") + quote + "; expected " + quote +
                                     " at its end, on the same line");
        }
    }
    if (has(description, "escape sequence") || description.starts_with("Error while parsing unicode scalar")) {
        // The parser points past the backslash, at the letter it could not take.
        const std::size_t backslash = before.rfind('\\');
        if (backslash != std::string_view::npos && before.size() - backslash <= 10) {
            at.column = line.column_of(backslash);
        }
        return slip(at, "a backslash in a \"...\" text; write \\\\ or use '...'");
    }
    const bool stray = has(description, "expected a comment or whitespace, saw") ||
                       has(description, "expected comma or closing ']', saw");
    if (stray && here.starts_with(',')) {
        // value = 1,000: digits, then commas each followed by three digits.
        const std::size_t equals = before.rfind('=');
        if (equals != std::string_view::npos) {
            std::string_view number = line.text().substr(equals + 1);
            number.remove_prefix(std::min(number.find_first_not_of(" \t"), number.size()));
            number = number.substr(0, number.find_first_not_of("+-0123456789,_"));
            std::string digits;
            std::ranges::copy_if(number, std::back_inserter(digits), [](char c) { return c != ','; });
            if (!digits.empty() && digits.find_first_of("0123456789") != std::string::npos) {
                return slip(at, escaped(number) + " has a comma; write " + digits + " without a comma");
            }
        }
    }
    if (stray && !before.empty() && (before.back() == '\'' || before.back() == '"')) {
        // The quote before the stray letter ended the text early: it belonged inside it.
        at.column = line.column_of(byte - 1);
        if (before.back() == '\'') {
            return slip(at, "a ' inside a '...' text; use \"...\" around it");
        }
        return slip(at, "a \" inside a \"...\" text; write \\\" or use '...' around it");
    }
    return slip(at, "not valid TOML: " + escaped(description));
}

}  // namespace qf::packs
