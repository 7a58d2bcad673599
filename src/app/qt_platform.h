#pragma once

// The game's outside world in Qt: message boxes, beep, clock-seeded random numbers, the end.

#include <random>

#include "core/platform.h"

namespace qf {

class QtBinding;

class QtPlatform final : public Platform {
public:
    // The binding is made after the game, which needs the platform first.
    void attach(QtBinding* binding) { binding_ = binding; }

    void message_box(std::string_view text, std::string_view title) override;
    void beep() override;
    void end_program() override;
    void randomize() override;
    float next_random() override;

private:
    QtBinding* binding_ = nullptr;
    std::mt19937 random_;
};

}  // namespace qf
