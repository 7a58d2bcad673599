#pragma once

// A question pack: the three banks and the final round's card, read from a TOML file and
// checked, in the shapes of content/'s tables, so that the lookups can serve it in their stead.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/served_banks.h"

namespace qf::packs {

inline constexpr std::int64_t kFormatVersion = 1;
inline constexpr std::size_t kMaxPackBytes = 1024 * 1024;

// The draws pick from exactly these many rows (core/startup.cpp).
inline constexpr std::size_t kMultipleChoiceCount = 36;
inline constexpr std::size_t kGibberishCount = 6;
inline constexpr std::size_t kCategoryCount = 3;
inline constexpr std::size_t kSubjectCount = 9;

// "For" has room for four digits, and round 2 shows a multiple-choice value doubled.
inline constexpr std::int64_t kLowestValue = 1;
inline constexpr std::int64_t kHighestValue = 4999;
// A gibberish value runs down 100 a second (200 in round 2, from twice the value) and must reach 0
// exactly; doubled it shows at most the five digits of the built-in 5000.
inline constexpr std::int64_t kGibberishStep = 100;
inline constexpr std::int64_t kHighestGibberishValue = 5000;

struct Pack {
    Pack() = default;
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;

    std::string name;
    std::array<content::MultipleChoiceItem, kMultipleChoiceCount> multiple_choice{};
    std::array<content::GibberishItem, kGibberishCount> gibberish{};
    std::array<content::Category, kCategoryCount> categories{};
    std::string_view final_round_card;
    // Every text the tables above point into; a deque never moves what it holds.
    std::deque<std::string> texts;

    [[nodiscard]] content::BankSet banks() const { return {multiple_choice, gibberish, categories, final_round_card}; }
};

struct Problem {
    std::uint32_t line = 1;
    std::uint32_t column = 1;
    std::string what;  // what is wrong and what is expected
};

// A file of 1 MiB may hold half a million problems: past these many they are counted, not kept.
inline constexpr std::size_t kMostProblemsShown = 50;

// A pack, or no pack and the problems found, in the order of the file.
struct ReadResult {
    std::unique_ptr<const Pack> pack;
    // The first kMostProblemsShown.
    std::vector<Problem> problems;
    std::size_t more_problems = 0;
};

// The file name that stands for standard input.
inline constexpr std::string_view kStandardInput = "-";

ReadResult read_pack(std::string_view toml_text);
// Reads no more of the file than the size limit allows. The path is the system's bytes, not text; "-" reads
// standard input. A folder, a named pipe or a socket is refused without waiting on it.
ReadResult read_pack_file(const std::string& path);

// "FILE:LINE:COLUMN: what", the way compilers point at a place; the file's name as a terminal may show it,
// "<stdin>" for standard input.
std::string describe(const Problem& problem, std::string_view file);
// The lines that tell a refused pack's problems: each problem, then how many more there are.
std::vector<std::string> describe_all(const ReadResult& read, std::string_view file);

// The banks as a pack that is its own template: each section says what its fields mean and their limits.
std::string export_pack(const content::BankSet& banks, std::string_view name);

}  // namespace qf::packs
