/*
 * Keeps one process-wide BankSet that the find_ lookups search. It starts as the built-in tables
 * and can be replaced by serve_banks.
 */
#include "content/served_banks.h"

#include <algorithm>

#include "content/bank_tables.h"

namespace qf::content {

namespace {

constexpr std::string_view kFinalRoundCard = "HAMLET ATTACK!";

BankSet& served() {
    // The function-local static is built on first use, so a lookup made before any serve_banks
    // call sees the built-in banks.
    static BankSet banks = built_in_banks();
    return banks;
}

}  // namespace

BankSet built_in_banks() { return {multiple_choice_items(), gibberish_items(), categories(), kFinalRoundCard}; }

void serve_banks(const BankSet& banks) { served() = banks; }

const BankSet& served_banks() { return served(); }

const MultipleChoiceItem* find_multiple_choice(std::int16_t id) {
    const auto items = served().multiple_choice;
    // A linear search by id: with duplicate ids the first row wins, and an id not present gives
    // null.
    const auto it = std::ranges::find(items, id, &MultipleChoiceItem::id);
    return it == items.end() ? nullptr : &*it;
}

const GibberishItem* find_gibberish(std::int16_t id) {
    const auto items = served().gibberish;
    const auto it = std::ranges::find(items, id, &GibberishItem::id);
    return it == items.end() ? nullptr : &*it;
}

const Category* find_category(std::int16_t number) {
    const auto items = served().categories;
    const auto it = std::ranges::find(items, number, &Category::number);
    return it == items.end() ? nullptr : &*it;
}

std::string_view final_round_card() { return served().final_round_card; }

}  // namespace qf::content
