/*
 * Checks that nesting deeper than 256 levels is refused wherever the levels come from: dotted
 * keys, headers, arrays of tables, inline tables, lists, or a header and key combined. Each
 * expected refusal must name the column where the limit is crossed.
 */
#include "packs/nesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packs/pack.h"

namespace qf {
namespace {

// Puts between only between copies, so repeated("a", 3, ".") is "a.a.a" and zero copies give an
// empty string.
std::string repeated(std::string_view part, std::size_t times, std::string_view between = "") {
    std::string s;
    for (std::size_t i = 0; i < times; ++i) {
        s.append(i == 0 ? "" : between).append(part);
    }
    return s;
}

// Part k starts at column 2k-1, so the 257th part of a key starts at column 513.
std::string dotted(std::size_t parts) { return repeated("a", parts, "."); }

struct Nested {
    const char* what;
    std::string text;
    // The place of the refusal, "" when the nesting is within the limit.
    std::string refused_at;
};

constexpr const char* kTooDeep =
    "tables and lists nested more than 256 levels deep; expected a key of a few parts, as in a.b = 1";

TEST(PackNesting, ANestingDeeperThanTheLimitIsRefusedAtItsPlaceWhereverItsLevelsComeFrom) {
    // A header's bracket shifts the column by one (514), and the 256th "[" after "a = " sits at
    // 260. The last "b" of 256 inline tables is at 5 + 255·6 + 2 = 1537, and six-column quoted
    // parts put the 257th at 1537.
    const std::vector<Nested> cases = {
        {"a key of 256 parts", dotted(256) + " = 1\n", ""},
        {"a key of 257 parts", dotted(257) + " = 1\n", "1:513"},
        {"a key of 224,000 parts, which overflowed the parser's stack", dotted(224'000) + " = 1\n", "1:513"},
        {"a header of 224,000 parts", "[" + dotted(224'000) + "]\n", "1:514"},
        {"a header of 256 parts", "[" + dotted(256) + "]\n", ""},
        {"an array of tables of 256 parts, whose tables stand a level lower", "[[" + dotted(256) + "]]\n", "1:1"},
        {"a header of 200 parts and a key of 57 below it", "[" + dotted(200) + "]\n" + dotted(57) + " = 1\n", "2:113"},
        {"a header of 200 parts and a key of 56 below it", "[" + dotted(200) + "]\n" + dotted(56) + " = 1\n", ""},
        {"inline tables in inline tables", "a = " + repeated("{ b = ", 256) + "1" + repeated(" }", 256) + "\n",
         "1:1537"},
        {"lists in lists", "a = " + repeated("[", 256) + repeated("]", 256) + "\n", "1:260"},
        {"quoted parts with dots in them", repeated("\"x.y\"", 257, ".") + " = 1\n", "1:1537"},
        {"dots and brackets inside texts and comments",
         "a = \"" + repeated("[a.", 1000) + "\"\nb = '" + repeated("{a.", 1000) + "'\n# " + dotted(1000) +
             "\nc = '''\n" + repeated("[", 1000) + "\n'''\nd = \"\"\"\\\"\"\"" + repeated("[", 1000) + "\"\"\"\n",
         ""},
    };
    for (const auto& c : cases) {
        const auto nesting = packs::measure_nesting(c.text);
        if (c.refused_at.empty()) {
            EXPECT_FALSE(nesting.too_deep) << c.what;
            continue;
        }
        // The refused text is then read whole, and the nesting must be its only problem, with no
        // missing 'version' beside it.
        ASSERT_TRUE(nesting.too_deep) << c.what;
        const auto read = packs::read_pack(c.text);
        ASSERT_EQ(read.problems.size(), 1u) << c.what;
        EXPECT_EQ(packs::describe(read.problems[0], "pack.toml"), "pack.toml:" + c.refused_at + ": " + kTooDeep)
            << c.what;
    }
}

}  // namespace
}  // namespace qf
