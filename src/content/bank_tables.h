#pragma once

// Whole-table views of the compiled-in banks, for code that needs to walk every row.

#include <span>

#include "content/banks.h"

namespace qf::content {

std::span<const MultipleChoiceItem> multiple_choice_items();
std::span<const GibberishItem> gibberish_items();
std::span<const Category> categories();

}  // namespace qf::content
