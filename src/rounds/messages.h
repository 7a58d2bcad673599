#pragma once

// Message-box texts that more than one round shows.

#include <string_view>

namespace qf {

inline constexpr std::string_view kTooLate = "You shouldn't have buzzed in!";

}  // namespace qf
