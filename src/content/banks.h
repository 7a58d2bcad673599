#pragma once

// The compiled-in question material: three constant tables and their lookups.

#include <array>
#include <cstdint>
#include <string_view>

namespace qf::content {

struct MultipleChoiceItem {
    std::int16_t id;
    std::string_view topic;
    std::int16_t value;
    std::string_view question;
    std::array<std::string_view, 4> choices;
    std::int16_t correct;  // 1 to 4
};

struct GibberishItem {
    std::int16_t id;  // kGibberishIdBase + 1 to + 6
    std::string_view topic;
    std::int16_t value;
    std::string_view sentence;
    std::array<std::string_view, 4> accepted;
    std::string_view display;
    std::array<std::string_view, 3> clues;
};

struct Subject {
    std::string_view name;
    std::string_view description;
};

struct Category {
    std::int16_t number;  // 1 to 3
    std::string_view title;
    std::array<Subject, 9> subjects;
};

// Null when the id names no item.
const MultipleChoiceItem* find_multiple_choice(std::int16_t id);
const GibberishItem* find_gibberish(std::int16_t id);
const Category* find_category(std::int16_t number);

}  // namespace qf::content
