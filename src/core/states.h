#pragma once

// The game's phases, as the checkpoint label spells them. Handlers name them
// through these constants, so a misspelt state cannot compile.

#include <string_view>

namespace qf {

struct State {
    std::string_view name;
};

namespace state {
inline constexpr State PNumber{"PNumber"};
inline constexpr State Name{"Name"};
inline constexpr State Intro{"Intro"};
inline constexpr State CTopic{"CTopic"};
inline constexpr State CTopic1{"CTopic1"};
inline constexpr State Topic{"Topic"};
inline constexpr State Question{"Question"};
inline constexpr State Answer{"Answer"};
}  // namespace state

inline constexpr State kAllStates[] = {state::PNumber, state::Name,  state::Intro,    state::CTopic,
                                       state::CTopic1, state::Topic, state::Question, state::Answer};

}  // namespace qf
