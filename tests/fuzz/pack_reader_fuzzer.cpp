// Feeds bytes to the question-pack reader as the contents of a file. Whatever
// the bytes, the reader must answer with either a pack or problems, each
// problem with a place and no control character to reach a terminal; a pack it
// accepts must hold only what the game can play, and must export and read back
// as the same pack. The parser never nests more than twice as deep as the
// measure taken before it runs.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "core/questions.h"
#include "packs/nesting.h"
#include "packs/pack.h"
#include "packs/toml.h"
#include "ui/one_line.h"

namespace {

using namespace qf;

[[noreturn]] void broken(const char* rule) {
    std::fprintf(stderr, "broken rule: %s\n", rule);
    std::abort();
}

bool is_text(std::string_view s) { return s.find_first_not_of(' ') != std::string_view::npos && is_one_line(s); }

void check_pack(const packs::Pack& pack) {
    const auto banks = pack.banks();
    if (!is_text(pack.name) || !is_text(banks.final_round_card)) broken("the name and the card are texts");
    for (std::size_t i = 0; i < banks.multiple_choice.size(); ++i) {
        const auto& item = banks.multiple_choice[i];
        if (item.id != static_cast<std::int16_t>(i + 1)) broken("multiple-choice ids run from 1");
        if (item.correct < 1 || item.correct > 4) broken("a correct choice is 1 to 4");
        if (item.value < packs::kLowestValue || item.value > packs::kHighestValue) broken("a value fits the board");
        if (!is_text(item.topic) || !is_text(item.question)) broken("topic and question are texts");
        for (const auto choice : item.choices) {
            if (!is_text(choice)) broken("choices are texts");
        }
    }
    for (std::size_t i = 0; i < banks.gibberish.size(); ++i) {
        const auto& item = banks.gibberish[i];
        if (item.id != static_cast<std::int16_t>(kGibberishIdBase + 1 + i)) broken("gibberish ids run from 1001");
        if (item.value <= 0 || item.value > packs::kHighestGibberishValue || item.value % packs::kGibberishStep != 0) {
            broken("a gibberish value runs down to 0 exactly");
        }
        if (!is_text(item.topic) || !is_text(item.sentence) || !is_text(item.display)) broken("gibberish texts");
    }
    for (std::size_t i = 0; i < banks.categories.size(); ++i) {
        if (banks.categories[i].number != static_cast<std::int16_t>(i + 1)) broken("categories number from 1");
        for (const auto& subject : banks.categories[i].subjects) {
            if (!is_text(subject.name) || !is_text(subject.description)) broken("subjects are texts");
        }
    }
    const auto again = packs::read_pack(packs::export_pack(banks, pack.name));
    if (!again.pack) broken("an accepted pack exports as a pack");
    const auto b = again.pack->banks();
    for (std::size_t i = 0; i < banks.multiple_choice.size(); ++i) {
        const auto& x = banks.multiple_choice[i];
        const auto& y = b.multiple_choice[i];
        if (x.topic != y.topic || x.question != y.question || x.choices != y.choices || x.correct != y.correct ||
            x.value != y.value) {
            broken("a multiple-choice question exports and reads back the same");
        }
    }
    for (std::size_t i = 0; i < banks.gibberish.size(); ++i) {
        const auto& x = banks.gibberish[i];
        const auto& y = b.gibberish[i];
        if (x.topic != y.topic || x.sentence != y.sentence || x.accepted != y.accepted || x.display != y.display ||
            x.clues != y.clues || x.value != y.value) {
            broken("a gibberish question exports and reads back the same");
        }
    }
    for (std::size_t i = 0; i < banks.categories.size(); ++i) {
        for (std::size_t k = 0; k < banks.categories[i].subjects.size(); ++k) {
            const auto& x = banks.categories[i].subjects[k];
            const auto& y = b.categories[i].subjects[k];
            if (banks.categories[i].title != b.categories[i].title || x.name != y.name ||
                x.description != y.description) {
                broken("a category exports and reads back the same");
            }
        }
    }
    if (banks.final_round_card != b.final_round_card || pack.name != again.pack->name) {
        broken("the card and the name export and read back the same");
    }
}

// The deepest level of a parsed tree, a key at the top being level 1, walked without recursion.
std::size_t depth_of(const toml::table& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<const toml::node*, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (const auto* table = node->as_table()) {
            for (const auto& [key, child] : *table) {
                pending.emplace_back(&child, depth + 1);
            }
        } else if (const auto* array = node->as_array()) {
            for (const auto& child : *array) {
                pending.emplace_back(&child, depth + 1);
            }
        }
    }
    return deepest;
}

// The nesting measure stands between the parser and a text that would overflow its stack: the parser must
// never build more than the levels it counted, or twice as many where a header may pass through arrays of
// tables.
void check_nesting(std::string_view text) {
    const auto nesting = packs::measure_nesting(text);
    if (nesting.too_deep) {
        return;
    }
    const auto parsed = toml::parse(text);
    // Without "[[" no header can name an array of tables, and the measure is exact.
    const std::size_t most = text.find("[[") == std::string_view::npos ? nesting.deepest : 2 * nesting.deepest;
    if (parsed && depth_of(parsed.table()) > most) {
        broken("the parser builds no deeper than the nesting measure allows");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto read = packs::read_pack(text);
    if ((read.pack != nullptr) == !read.problems.empty()) {
        broken("a read gives a pack or problems, never both or neither");
    }
    if (read.problems.size() > packs::kMostProblemsShown ||
        (read.more_problems > 0 && !read.problems.empty() && read.problems.size() < packs::kMostProblemsShown)) {
        broken("problems past the first fifty are counted, not kept");
    }
    const packs::Problem* before = nullptr;
    for (const auto& problem : read.problems) {
        if (problem.line < 1 || problem.column < 1 || problem.what.empty()) broken("a problem has a place");
        if (before != nullptr &&
            (problem.line < before->line || (problem.line == before->line && problem.column < before->column))) {
            broken("problems come in the order of the file");
        }
        if (!is_one_line(packs::describe(problem, "pack.toml"))) broken("a problem's line holds no control character");
        before = &problem;
    }
    if (read.pack) {
        check_pack(*read.pack);
    }
    check_nesting(text);
    return 0;
}
