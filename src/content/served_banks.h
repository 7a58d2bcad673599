#pragma once

// The banks the lookups of content/banks.h serve: the built-in ones, or a question pack's,
// chosen once before a game starts.

#include <span>
#include <string_view>

#include "content/banks.h"

namespace qf::content {

struct BankSet {
    std::span<const MultipleChoiceItem> multiple_choice;
    std::span<const GibberishItem> gibberish;
    std::span<const Category> categories;
    // Shown on the card before the final round.
    std::string_view final_round_card;
};

BankSet built_in_banks();

// The tables and texts must outlive every game played with them.
void serve_banks(const BankSet& banks);
const BankSet& served_banks();

}  // namespace qf::content
