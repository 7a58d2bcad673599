#pragma once

#include <span>
#include <string_view>

namespace qf::packs {

// The known key a misspelt one most likely meant, or empty when none is close.
std::string_view nearest_key(std::string_view key, std::span<const std::string_view> known);

}  // namespace qf::packs
