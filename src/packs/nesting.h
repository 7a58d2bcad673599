#pragma once

// How deep a TOML text nests its tables and lists, measured before the parser sees it: the parser and the
// tree it builds recurse once a level, and a key of a few hundred thousand dotted parts, under the size
// limit, would overflow the stack.

#include <cstddef>
#include <optional>
#include <string_view>

#include "packs/pack.h"

namespace qf::packs {

// A pack nests six levels (final_round.categories, a subject, its name); arrays and inline tables are held
// to this by the parser too. A text within it makes the parser nest no more than twice as deep.
inline constexpr std::size_t kMostNesting = 256;

struct Nesting {
    // The deepest level of the text up to where it stops, a key at the top being level 1. The parser builds
    // at least as deep from the same text, and at most twice as deep: a header's part that names an array of
    // tables stands for two levels, the array and its last table, which the measure does not follow.
    std::size_t deepest = 0;
    // Where the text first goes deeper than kMostNesting; the measure stops there.
    std::optional<Problem> too_deep;
};

// The text is well-formed UTF-8. Linear in its length, and no recursion whatever the text.
Nesting measure_nesting(std::string_view text);

}  // namespace qf::packs
