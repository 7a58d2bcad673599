#include "packs/nesting.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace qf::packs {

namespace {

bool is_bare_key_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Follows the text as the parser reads it, as far as keys, headers, strings and brackets go; it stops where
// the text is no longer TOML, as the parser does, having counted what came before at least as deep as the
// parser would.
class Measure {
public:
    explicit Measure(std::string_view text) : text_(text) {}

    Nesting run() {
        if (text_.starts_with("\xEF\xBB\xBF")) {
            i_ = 3;
        }
        std::size_t table_depth = 0;
        while (!result_.too_deep) {
            skip_blank_lines();
            if (at_end()) {
                break;
            }
            if (peek() == '[') {
                if (!header(table_depth)) {
                    break;
                }
            } else {
                std::size_t depth = 0;
                if (!key(table_depth, depth) || peek() != '=') {
                    break;
                }
                advance();
                if (!value(depth)) {
                    break;
                }
            }
            skip_spaces();
            skip_comment();
            if (!at_end() && peek() != '\n' && peek() != '\r') {
                break;
            }
        }
        return result_;
    }

private:
    struct Frame {
        bool array;
        // An array's elements stand at this level; an inline table's keys count from it.
        std::size_t depth;
    };

    bool at_end() const { return i_ >= text_.size(); }
    char peek(std::size_t k = 0) const { return i_ + k < text_.size() ? text_[i_ + k] : '\0'; }

    void advance() {
        const auto byte = static_cast<unsigned char>(text_[i_++]);
        if (byte == '\n') {
            ++line_;
            column_ = 1;
        } else if ((byte & 0xC0) != 0x80) {
            // A column counts characters: the lead byte of each, not the bytes that follow it.
            ++column_;
        }
    }

    void skip_spaces() {
        while (peek() == ' ' || peek() == '\t') {
            advance();
        }
    }

    void skip_comment() {
        if (peek() == '#') {
            while (!at_end() && peek() != '\n') {
                advance();
            }
        }
    }

    void skip_blank_lines() {
        while (!at_end()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                advance();
            } else if (c == '#') {
                skip_comment();
            } else {
                break;
            }
        }
    }

    // Counts one level more at the place a key part or a bracket starts; false once past the limit.
    bool deeper(std::size_t depth, std::uint32_t line, std::uint32_t column) {
        result_.deepest = std::max(result_.deepest, depth);
        if (depth > kMostNesting) {
            result_.too_deep = Problem{line, column,
                                       "tables and lists nested more than " + std::to_string(kMostNesting) +
                                           " levels deep; expected a key of a few parts, as in a.b = 1"};
            return false;
        }
        return true;
    }

    // "...", '...', and their three-quote forms that may span lines. The opening quote is next.
    bool string() {
        const char quote = peek();
        const bool escapes = quote == '"';
        if (peek(1) == quote && peek(2) == quote) {
            advance();
            advance();
            advance();
            while (!at_end()) {
                if (escapes && peek() == '\\') {
                    advance();
                    if (!at_end()) {
                        advance();
                    }
                } else if (peek() == quote) {
                    std::size_t run = 0;
                    while (peek() == quote) {
                        advance();
                        ++run;
                    }
                    // Up to two quotes of the text may stand before the closing three.
                    if (run >= 3) {
                        return true;
                    }
                } else {
                    advance();
                }
            }
            return false;
        }
        advance();
        while (!at_end() && peek() != '\n') {
            if (escapes && peek() == '\\') {
                advance();
                if (!at_end() && peek() != '\n') {
                    advance();
                }
            } else if (peek() == quote) {
                advance();
                return true;
            } else {
                advance();
            }
        }
        return false;
    }

    // A dotted key, each part a level below `base`; `depth` is its last part's.
    bool key(std::size_t base, std::size_t& depth) {
        depth = base;
        while (true) {
            skip_spaces();
            const std::uint32_t line = line_;
            const std::uint32_t column = column_;
            if (is_bare_key_character(peek())) {
                while (is_bare_key_character(peek())) {
                    advance();
                }
            } else if (peek() == '"' || peek() == '\'') {
                if (!string()) {
                    return false;
                }
            } else {
                return false;
            }
            if (!deeper(++depth, line, column)) {
                return false;
            }
            skip_spaces();
            if (peek() != '.') {
                return true;
            }
            advance();
        }
    }

    // [a.b] or [[a.b]]; an array of tables holds its tables a level below itself.
    bool header(std::size_t& table_depth) {
        const std::uint32_t line = line_;
        const std::uint32_t column = column_;
        advance();
        const bool array = peek() == '[';
        if (array) {
            advance();
        }
        std::size_t depth = 0;
        if (!key(0, depth) || peek() != ']') {
            return false;
        }
        advance();
        if (array) {
            if (peek() != ']' || !deeper(++depth, line, column)) {
                return false;
            }
            advance();
        }
        table_depth = depth;
        return true;
    }

    // The value of a key at `depth`, with every list and inline table in it, without recursion.
    bool value(std::size_t depth) {
        std::vector<Frame> frames;
        while (true) {
            // One value at `depth`: a bracket opens a frame, anything else is read whole.
            if (frames.empty() || !frames.back().array) {
                skip_spaces();
            } else {
                skip_blank_lines();
            }
            const std::uint32_t line = line_;
            const std::uint32_t column = column_;
            const char c = peek();
            if (c == '[') {
                advance();
                if (!deeper(depth + 1, line, column)) {
                    return false;
                }
                frames.push_back({true, depth + 1});
                skip_blank_lines();
                if (peek() != ']') {
                    depth += 1;
                    continue;
                }
                advance();
                frames.pop_back();
            } else if (c == '{') {
                advance();
                frames.push_back({false, depth});
                skip_blank_lines();
                if (peek() != '}') {
                    if (!key(depth, depth) || peek() != '=') {
                        return false;
                    }
                    advance();
                    continue;
                }
                advance();
                frames.pop_back();
            } else if (c == '"' || c == '\'') {
                if (!string()) {
                    return false;
                }
            } else {
                // A number, date, time or boolean: nothing in it nests.
                const std::size_t start = i_;
                while (!at_end() && std::string_view(",]}#\r\n").find(peek()) == std::string_view::npos) {
                    advance();
                }
                if (i_ == start) {
                    return false;
                }
            }
            // After a value: the next one in the innermost frame, or the frames that close.
            bool next_value = false;
            while (!frames.empty() && !next_value) {
                const Frame frame = frames.back();
                skip_blank_lines();
                if (peek() == (frame.array ? ']' : '}')) {
                    advance();
                    frames.pop_back();
                } else if (peek() == ',') {
                    advance();
                    skip_blank_lines();
                    if (peek() == (frame.array ? ']' : '}')) {
                        continue;
                    }
                    if (frame.array) {
                        depth = frame.depth;
                    } else if (!key(frame.depth, depth) || peek() != '=') {
                        return false;
                    } else {
                        advance();
                    }
                    next_value = true;
                } else {
                    return false;
                }
            }
            if (!next_value) {
                return true;
            }
        }
    }

    std::string_view text_;
    std::size_t i_ = 0;
    std::uint32_t line_ = 1;
    std::uint32_t column_ = 1;
    Nesting result_;
};

}  // namespace

Nesting measure_nesting(std::string_view text) { return Measure(text).run(); }

}  // namespace qf::packs
