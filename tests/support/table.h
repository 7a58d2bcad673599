#pragma once

// Helpers that let a scenario read like a game being played.

#include <string>
#include <vector>

#include "core/headless_pump.h"

namespace qf::testing {

// The captions of the labels that are shown, for "what does the board show".
inline std::vector<std::string> shown_labels(const Screen& screen) {
    std::vector<std::string> names;
    for (const Label* label : screen.labels()) {
        if (label->visible()) {
            names.emplace_back(label->name());
        }
    }
    return names;
}

// A random number that draws k from 1 to n.
inline float drawing(int k, int n) { return (static_cast<float>(k) - 0.5f) / static_cast<float>(n); }

// Plays the count question and the names; returns when the interstitial is up.
inline void seat_players(HeadlessPump& pump, const std::vector<std::string>& names) {
    pump.press(static_cast<char32_t>(U'0' + names.size()));
    for (const auto& name : names) {
        pump.advance(1000);  // tiles collapse and the prompt slides in
        pump.type(name);
        pump.enter();
    }
}

}  // namespace qf::testing
