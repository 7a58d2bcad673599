/*
 * Reads a TOML text into a Pack and reports what is wrong with it, each problem with its line and
 * column. read_pack runs in stages: the size limit, UTF-8, nesting depth, then the parser, each
 * stage ending the read with its own problems. On a parsed table, Reader walks the root, the two
 * question banks and the final round in that order, filling the Pack's arrays and copying each
 * accepted text into pack.texts, where the tables' views point. Its problems are then sorted into
 * file order and cut to kMostProblemsShown, and the pack is handed out only when none remain.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "core/questions.h"
#include "packs/nearest_key.h"
#include "packs/nesting.h"
#include "packs/pack.h"
#include "packs/slips.h"
#include "packs/text.h"
#include "packs/toml.h"
#include "ui/one_line.h"

namespace qf::packs {

namespace {

using Keys = std::span<const std::string_view>;

// Each list serves both to spot unknown keys and as the choices for a suggestion; when no
// suggestion is found, its order is the order of "expected one of".
constexpr std::array<std::string_view, 5> kRootKeys{"name", "version", "multiple_choice", "gibberish", "final_round"};
constexpr std::array<std::string_view, 5> kMultipleChoiceKeys{"topic", "question", "choices", "correct", "value"};
constexpr std::array<std::string_view, 6> kGibberishKeys{"topic", "sentence", "accepted", "reveal", "clues", "value"};
constexpr std::array<std::string_view, 2> kFinalRoundKeys{"card", "categories"};
constexpr std::array<std::string_view, 2> kCategoryKeys{"title", "subjects"};
constexpr std::array<std::string_view, 2> kSubjectKeys{"name", "description"};

// Keys and texts named in problem messages, in single quotes after escaped; this quoting is only
// for messages, not for TOML.
std::string quoted(std::string_view s) { return "'" + escaped(s) + "'"; }

// The word for what a node holds, used in messages of the form "is X; expected Y"; any other node
// type reads as "nothing".
std::string kind_of(const toml::node& node) {
    switch (node.type()) {
        case toml::node_type::string: return "text";
        case toml::node_type::integer: return "a whole number";
        case toml::node_type::floating_point: return "a decimal number";
        case toml::node_type::boolean: return "true or false";
        case toml::node_type::date:
        case toml::node_type::time:
        case toml::node_type::date_time: return "a date or time";
        case toml::node_type::array: return "a list";
        case toml::node_type::table: return "a table";
        default: return "nothing";
    }
}

// "1 question", "35 questions".
std::string counted(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// A value passes when lowest <= n <= highest and n % step == 0; otherwise expected is shown. A
// gibberish value of 250 lies within 100 to 5000, but 250 % 100 is 50, so it is reported.
struct Range {
    std::int64_t lowest;
    std::int64_t highest;
    std::int64_t step;
    std::string_view expected;
};

constexpr Range kValueRange{kLowestValue, kHighestValue, 1, "a whole number from 1 to 4999"};
constexpr Range kGibberishValueRange{kGibberishStep, kHighestGibberishValue, kGibberishStep,
                                     "a multiple of 100 from 100 to 5000"};
constexpr Range kCorrectRange{1, 4, 1, "the number of the right choice, 1 to 4"};
// Lowest and highest are both kFormatVersion, so only that one whole number passes.
constexpr Range kVersionRange{kFormatVersion, kFormatVersion, 1, "1, the format this program reads"};

// Fills one Pack, which must outlive it, from a parsed root and gathers problems in the order
// found; read is its only entry. A field that fails is left empty or 0 in the pack. misspelt_ and
// topic_nodes_ carry what earlier checks learned to later ones.
class Reader {
public:
    explicit Reader(Pack& pack) : pack_(pack) {}

    std::vector<Problem> problems;

    void read(const toml::table& root) {
        // Unknown root keys go first so that misspelt_ knows a misspelt "name" or "version" before
        // field looks them up.
        check_keys(root, kRootKeys);
        if (const auto* version = root.get("version");
            version != nullptr && version->is_integer() && version->as_integer()->get() != kFormatVersion) {
            // A later format may mean anything by its keys: say only what tells the two apart.
            problems.clear();
            // This is then the only problem: version = 2 gives "'version' is 2; expected 1, the
            // format this program reads", and nothing else is read.
            report(*version, quoted("version") + " is " + std::to_string(version->as_integer()->get()) + "; expected " +
                                 std::string(kVersionRange.expected));
            return;
        }
        // A version equal to kFormatVersion passes silently here; what remains to report is a
        // missing version or one that is not a whole number.
        whole(root, "version", "the pack", kVersionRange);
        if (const auto name = text(root, "name", "the pack")) {
            pack_.name = *name;
        }
        read_multiple_choice(root);
        read_gibberish(root);
        read_final_round(root);
        // Last, because both question readers add to topic_nodes_.
        check_topics();
    }

    // Line and column are raised to at least 1, the least a Problem holds.
    void report(const toml::source_position& at, std::string what) {
        problems.push_back(
            {std::max<std::uint32_t>(at.line, 1), std::max<std::uint32_t>(at.column, 1), std::move(what)});
    }
    void report(const toml::node& at, std::string what) { report(at.source().begin, std::move(what)); }

private:
    // Each key not in known is reported at the key itself. When nearest_key returns a suggestion,
    // the pair of this table and the suggested key goes into misspelt_, so field will not also
    // report that key as missing from the same table.
    void check_keys(const toml::table& table, Keys known) {
        for (const auto& [key, node] : table) {
            const std::string_view k = key.str();
            if (std::ranges::find(known, k) != known.end()) {
                continue;
            }
            std::string what = "unknown key " + quoted(k);
            if (const auto nearest = nearest_key(k, known); !nearest.empty()) {
                what += "; did you mean " + quoted(nearest) + "?";
                misspelt_.emplace_back(&table, nearest);
            } else {
                what += "; expected one of";
                for (std::size_t i = 0; i < known.size(); ++i) {
                    what += (i == 0 ? " " : ", ") + std::string(known[i]);
                }
            }
            report(key.source().begin, std::move(what));
        }
    }

    // The node under key, or null. When nearest_key suggested "topic" for a key "topc", the table
    // gets the one problem about "topc", not a second one saying "topic" is missing.
    const toml::node* field(const toml::table& table, std::string_view key, std::string_view owner,
                            std::string_view expected) {
        const toml::node* node = table.get(key);
        // A misspelt key is reported once, as the unknown key that suggests this one.
        const bool misspelt = std::ranges::find(misspelt_, std::pair{&table, key}) != misspelt_.end();
        if (node == nullptr && !misspelt) {
            report(table, std::string(owner) + " has no " + quoted(key) + "; expected " + std::string(expected));
        }
        return node;
    }

    // Checks in order: text, not blank, one line; the first that fails is the only one reported.
    // An accepted text is copied into pack_.texts and the view returned is of that copy, so it
    // stays valid after the parsed tree is gone at the end of read_pack.
    std::optional<std::string_view> checked_text(const toml::node& node, const std::string& called) {
        if (!node.is_string()) {
            report(node, called + " is " + kind_of(node) + "; expected text");
            return std::nullopt;
        }
        const std::string& s = node.as_string()->get();
        if (looks_blank(s)) {
            report(node, called + " is empty; expected some text");
            return std::nullopt;
        }
        if (!is_one_line(s)) {
            report(node, called + " holds a line break, tab or other control character; expected text on one line");
            return std::nullopt;
        }
        return pack_.texts.emplace_back(s);
    }

    std::optional<std::string_view> text(const toml::table& table, std::string_view key, std::string_view owner) {
        const toml::node* node = field(table, key, owner, "text");
        return node == nullptr ? std::nullopt : checked_text(*node, quoted(key));
    }

    // Exactly out.size() texts; false when any is missing or wrong.
    bool texts(const toml::table& table, std::string_view key, std::string_view owner,
               std::span<std::string_view> out) {
        // A wrong count is reported, but every item is still checked, so each bad text is told
        // too; items past out.size() are checked, not stored. Five choices give "holds 5 texts;
        // expected exactly 4", a check of the fifth text, and false.
        const std::string count = std::to_string(out.size());
        const toml::node* node = field(table, key, owner, "a list of " + count + " texts");
        if (node == nullptr) {
            return false;
        }
        const toml::array* list = node->as_array();
        if (list == nullptr) {
            report(*node, quoted(key) + " is " + kind_of(*node) + "; expected a list of " + count + " texts");
            return false;
        }
        bool good = list->size() == out.size();
        if (!good) {
            report(*node,
                   quoted(key) + " holds " + counted(list->size(), "text", "texts") + "; expected exactly " + count);
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto t = checked_text(*list->get(i), quoted(key) + " text " + std::to_string(i + 1));
            if (t && i < out.size()) {
                out[i] = *t;
            }
            good = good && t.has_value();
        }
        return good;
    }

    // The type is checked, then the range and step; a missing key, a wrong type or a value out of
    // range gives nullopt and one problem.
    std::optional<std::int64_t> whole(const toml::table& table, std::string_view key, std::string_view owner,
                                      const Range& range) {
        const toml::node* node = field(table, key, owner, range.expected);
        if (node == nullptr) {
            return std::nullopt;
        }
        if (!node->is_integer()) {
            report(*node, quoted(key) + " is " + kind_of(*node) + "; expected " + std::string(range.expected));
            return std::nullopt;
        }
        const std::int64_t n = node->as_integer()->get();
        if (n < range.lowest || n > range.highest || n % range.step != 0) {
            report(*node, quoted(key) + " is " + std::to_string(n) + "; expected " + std::string(range.expected));
            return std::nullopt;
        }
        return n;
    }

    // The tables of a [[key]] list, null where an item is no table; each checked for unknown keys, and the
    // count reported when it is not `count`. The callers read the first `count`: the rest are surplus as a whole.
    std::vector<const toml::table*> tables(const toml::table& parent, std::string_view key, std::string_view owner,
                                           std::size_t count, std::string_view one, std::string_view many,
                                           std::string_view expected, Keys known) {
        const toml::node* node = field(parent, key, owner, expected);
        if (node == nullptr) {
            return {};
        }
        const toml::array* list = node->as_array();
        if (list == nullptr) {
            report(*node, quoted(key) + " is " + kind_of(*node) + "; expected " + std::string(expected));
            return {};
        }
        if (list->size() != count) {
            report(*node, quoted(key) + " holds " + counted(list->size(), one, many) + "; expected exactly " +
                              std::to_string(count));
        }
        // One entry per item, null and surplus ones included, so an index here is the item's
        // position in the file.
        std::vector<const toml::table*> result;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const toml::node& item = *list->get(i);
            const toml::table* table = item.as_table();
            if (table == nullptr) {
                report(item,
                       quoted(key) + " item " + std::to_string(i + 1) + " is " + kind_of(item) + "; expected a table");
            } else {
                check_keys(*table, known);
            }
            result.push_back(table);
        }
        return result;
    }

    // Only the first 36 tables are read; id is the position counting from 1, and a field that
    // failed is left as "" or 0.
    void read_multiple_choice(const toml::table& root) {
        const auto items = tables(root, "multiple_choice", "the pack", kMultipleChoiceCount, "question", "questions",
                                  "36 [[multiple_choice]] tables", kMultipleChoiceKeys);
        for (std::size_t i = 0; i < std::min(items.size(), kMultipleChoiceCount); ++i) {
            if (items[i] == nullptr) {
                continue;
            }
            const toml::table& t = *items[i];
            const std::string owner = "multiple-choice question " + std::to_string(i + 1);
            auto& item = pack_.multiple_choice[i];
            item.id = static_cast<std::int16_t>(i + 1);
            item.topic = text(t, "topic", owner).value_or("");
            item.question = text(t, "question", owner).value_or("");
            // Only when all four choices are good texts, so the list that check_distinct looks up
            // is an array of exactly four items.
            if (texts(t, "choices", owner, item.choices)) {
                check_distinct(t, "choices", item.choices, "choice", "four different choices");
            }
            // The ranges keep both values within 1 to 4999, so they fit the 16-bit fields.
            item.correct = static_cast<std::int16_t>(whole(t, "correct", owner, kCorrectRange).value_or(0));
            item.value = static_cast<std::int16_t>(whole(t, "value", owner, kValueRange).value_or(0));
            // Kept even when the topic failed: node is then null or the topic empty, and
            // check_topics skips an empty topic.
            topic_nodes_.push_back({t.get("topic"), item.topic, owner});
        }
    }

    void read_gibberish(const toml::table& root) {
        const auto items = tables(root, "gibberish", "the pack", kGibberishCount, "question", "questions",
                                  "6 [[gibberish]] tables", kGibberishKeys);
        for (std::size_t i = 0; i < std::min(items.size(), kGibberishCount); ++i) {
            if (items[i] == nullptr) {
                continue;
            }
            const toml::table& t = *items[i];
            const std::string owner = "gibberish question " + std::to_string(i + 1);
            auto& item = pack_.gibberish[i];
            // Gibberish ids follow kGibberishIdBase, so they cannot equal the multiple-choice ids
            // 1 to 36 only if that base is at least 36.
            item.id = static_cast<std::int16_t>(kGibberishIdBase + i + 1);
            item.topic = text(t, "topic", owner).value_or("");
            item.sentence = text(t, "sentence", owner).value_or("");
            // The same accepted line may stand more than once: a question with fewer than four spellings.
            texts(t, "accepted", owner, item.accepted);
            item.display = text(t, "reveal", owner).value_or("");
            texts(t, "clues", owner, item.clues);
            item.value = static_cast<std::int16_t>(whole(t, "value", owner, kGibberishValueRange).value_or(0));
            topic_nodes_.push_back({t.get("topic"), item.topic, owner});
        }
    }

    void read_final_round(const toml::table& root) {
        const toml::node* node = field(root, "final_round", "the pack", "a [final_round] table");
        if (node == nullptr) {
            return;
        }
        const toml::table* final_round = node->as_table();
        if (final_round == nullptr) {
            report(*node, quoted("final_round") + " is " + kind_of(*node) + "; expected a [final_round] table");
            return;
        }
        check_keys(*final_round, kFinalRoundKeys);
        pack_.final_round_card = text(*final_round, "card", "the final round").value_or("");
        const auto categories = tables(*final_round, "categories", "the final round", kCategoryCount, "category",
                                       "categories", "3 [[final_round.categories]] tables", kCategoryKeys);
        // Each title with the name of its category, so a repeated title is reported once, at the
        // later category, naming the earlier one.
        std::vector<std::pair<std::string_view, std::string>> titles;
        for (std::size_t i = 0; i < std::min(categories.size(), kCategoryCount); ++i) {
            if (categories[i] == nullptr) {
                continue;
            }
            const toml::table& t = *categories[i];
            const std::string owner = "final-round category " + std::to_string(i + 1);
            auto& category = pack_.categories[i];
            category.number = static_cast<std::int16_t>(i + 1);
            category.title = text(t, "title", owner).value_or("");
            if (!category.title.empty()) {
                for (const auto& [other, other_owner] : titles) {
                    if (other == category.title) {
                        report(*t.get("title"), "title " + quoted(category.title) + " is also the title of " +
                                                    other_owner +
                                                    "; expected three different titles, as players choose by title");
                        break;
                    }
                }
                titles.emplace_back(category.title, owner);
            }
            read_subjects(t, owner, category);
        }
    }

    // complete holds only when there are exactly nine subject tables, each with a good name and
    // description. Only then are the names and descriptions compared, as check_distinct_subjects
    // looks up the key in all nine tables; eight subjects, or one without a name, skip the
    // comparison.
    void read_subjects(const toml::table& t, const std::string& owner, content::Category& category) {
        const auto subjects =
            tables(t, "subjects", owner, kSubjectCount, "subject", "subjects",
                   "a list of 9 subjects, each { name = \"...\", description = \"...\" }", kSubjectKeys);
        std::array<std::string_view, kSubjectCount> names{};
        std::array<std::string_view, kSubjectCount> descriptions{};
        bool complete = subjects.size() == kSubjectCount;
        for (std::size_t k = 0; k < std::min(subjects.size(), kSubjectCount); ++k) {
            if (subjects[k] == nullptr) {
                complete = false;
                continue;
            }
            const std::string subject_owner = "subject " + std::to_string(k + 1) + " of " + owner;
            const auto name = text(*subjects[k], "name", subject_owner);
            const auto description = text(*subjects[k], "description", subject_owner);
            names[k] = name.value_or("");
            descriptions[k] = description.value_or("");
            category.subjects[k] = {names[k], descriptions[k]};
            complete = complete && name && description;
        }
        if (complete) {
            // A buzz counts only on the name that belongs to the description shown.
            check_distinct_subjects(subjects, "name", names, "nine different names");
            check_distinct_subjects(subjects, "description", descriptions, "nine different descriptions");
        }
    }

    // Each item is compared with every earlier one and reported once, at the item, against the
    // first equal one. Choices "a", "b", "a", "a" give choice 3 the same as choice 1, and choice 4
    // the same as choice 1.
    template <std::size_t N>
    void check_distinct(const toml::table& t, std::string_view key, const std::array<std::string_view, N>& values,
                        std::string_view each, std::string_view expected) {
        const toml::array& list = *t.get(key)->as_array();
        for (std::size_t i = 1; i < N; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (values[i] == values[j]) {
                    report(*list.get(i), std::string(each) + " " + std::to_string(i + 1) + " is the same as " +
                                             std::string(each) + " " + std::to_string(j + 1) + "; expected " +
                                             std::string(expected));
                    break;
                }
            }
        }
    }

    // The same comparison over the subjects' names or descriptions, each reported at the field
    // inside the later subject's table.
    void check_distinct_subjects(const std::vector<const toml::table*>& subjects, std::string_view key,
                                 const std::array<std::string_view, kSubjectCount>& values, std::string_view expected) {
        for (std::size_t i = 1; i < kSubjectCount; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (values[i] == values[j]) {
                    report(*subjects[i]->get(key), "the " + std::string(key) + " of subject " + std::to_string(i + 1) +
                                                       " is the same as that of subject " + std::to_string(j + 1) +
                                                       "; expected " + std::string(expected));
                    break;
                }
            }
        }
    }

    // Multiple-choice and gibberish questions share the topic list; the players pick a question by its topic.
    void check_topics() {
        // Each non-empty topic is compared with every earlier one, at most 36 + 6 = 42 entries,
        // and reported once, naming the first match and its line.
        for (std::size_t i = 1; i < topic_nodes_.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                const auto& [node, topic, owner] = topic_nodes_[i];
                const auto& [other_node, other, other_owner] = topic_nodes_[j];
                if (!topic.empty() && topic == other) {
                    report(*node, "topic " + quoted(topic) + " is also the topic of " + other_owner + " (line " +
                                      std::to_string(other_node->source().begin.line) +
                                      "); expected a topic of its own, as players choose questions by topic");
                    break;
                }
            }
        }
    }

    // A question's topic, where it stands and who owns it; node is null when the topic key is
    // missing, and topic then is empty.
    struct Topic {
        const toml::node* node;
        std::string_view topic;
        std::string owner;
    };

    Pack& pack_;
    std::vector<Topic> topic_nodes_;
    // Pairs of a table and a key suggested for a misspelling in it.
    std::vector<std::pair<const toml::table*, std::string_view>> misspelt_;
};

// The first byte that is not UTF-8 on each line, at its column counted in characters as the parser counts;
// the first kMostProblemsShown kept, the rest counted.
ReadResult utf8_problems(std::string_view text) {
    ReadResult result;
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    bool line_told = false;
    // A byte-order mark takes no column.
    for (std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0; i < text.size();) {
        // A length of 0 is taken as a byte that is not UTF-8: it is stepped over alone and counts
        // one column.
        const std::size_t length = utf8_length(text, i);
        if (length == 0) {
            // Only the first bad byte of a line is told or counted; a second bad byte on the same
            // line adds nothing, and a bad byte on a 51st line only raises more_problems.
            if (!line_told && result.problems.size() < kMostProblemsShown) {
                char byte[8];
                std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(text[i]));
                result.problems.push_back(
                    {line, column,
                     "byte " + std::string(byte) + " is not UTF-8; expected the file saved as UTF-8 text"});
            } else if (!line_told) {
                ++result.more_problems;
            }
            line_told = true;
            ++i;
            ++column;
        } else if (text[i] == '\n') {
            ++i;
            ++line;
            column = 1;
            line_told = false;
        } else {
            i += length;
            ++column;
        }
    }
    return result;
}

// Standard input shows as "<stdin>"; any other name goes through escaped.
std::string shown_name(std::string_view file) { return file == kStandardInput ? "<stdin>" : escaped(file); }

// Orders by line, then column; with stable_sort, problems at one place keep the order they were
// found in.
bool by_place(const Problem& a, const Problem& b) { return a.line != b.line ? a.line < b.line : a.column < b.column; }

}  // namespace

ReadResult read_pack(std::string_view toml_text) {
    ReadResult result;
    // Checked before any other work; read_all reads up to one byte past the limit, so a file of
    // even one byte more is told here.
    if (toml_text.size() > kMaxPackBytes) {
        result.problems.push_back({1, 1,
                                   "the file is larger than 1 MiB; expected a question pack of at most " +
                                       std::to_string(kMaxPackBytes) + " bytes"});
        return result;
    }
    // The parser stops at the first such byte, and places some of them a line early.
    result = utf8_problems(toml_text);
    if (!result.problems.empty()) {
        return result;
    }
    // Only too_deep is used here; a text within the limit goes on to the parser.
    if (auto nesting = measure_nesting(toml_text); nesting.too_deep) {
        result.problems.push_back(std::move(*nesting.too_deep));
        return result;
    }
    // A parse error gives one problem, worded by explain_parse_error from the parser's place and
    // description.
    toml::parse_result parsed = toml::parse(toml_text);
    if (!parsed) {
        const auto& error = parsed.error();
        result.problems.push_back(explain_parse_error(toml_text, error.source().begin.line, error.source().begin.column,
                                                      error.description()));
        return result;
    }
    // The Pack never moves on the heap, so the views its tables hold into pack.texts stay valid
    // when the pointer is handed out.
    auto pack = std::make_unique<Pack>();
    Reader reader(*pack);
    reader.read(parsed.table());
    result.problems = std::move(reader.problems);
    // Reader finds problems section by section; sorting puts them in file order before the cut, so
    // the problems kept are the earliest in the file.
    std::ranges::stable_sort(result.problems, by_place);
    if (result.problems.size() > kMostProblemsShown) {
        result.more_problems = result.problems.size() - kMostProblemsShown;
        result.problems.resize(kMostProblemsShown);
    }
    // A pack with any problem is dropped with the reader's pack and never returned.
    if (result.problems.empty()) {
        result.pack = std::move(pack);
    }
    return result;
}

// For example "<stdin>:3:7: 'value' is 0; expected a whole number from 1 to 4999".
std::string describe(const Problem& problem, std::string_view file) {
    return shown_name(file) + ":" + std::to_string(problem.line) + ":" + std::to_string(problem.column) + ": " +
           problem.what;
}

std::vector<std::string> describe_all(const ReadResult& read, std::string_view file) {
    std::vector<std::string> lines;
    for (const auto& problem : read.problems) {
        lines.push_back(describe(problem, file));
    }
    // A last line such as "pack.toml: 3 more problems not shown", with no line or column.
    if (read.more_problems > 0) {
        lines.push_back(shown_name(file) + ": " + std::to_string(read.more_problems) + " more " +
                        (read.more_problems == 1 ? "problem" : "problems") + " not shown");
    }
    return lines;
}

}  // namespace qf::packs
