#pragma once

// Everything the game asks of the world outside it. The game never reads a
// clock, sleeps or touches a toolkit: it goes through this interface.

#include <string_view>

namespace qf {

class Platform {
public:
    // Modal: returns when the player has closed the box. Plain text only.
    virtual void message_box(std::string_view text, std::string_view title) = 0;
    virtual void beep() = 0;
    // Ends the program with status 0; no handler runs after it.
    virtual void end_program() = 0;
    // Seeds the random source from the clock.
    virtual void randomize() = 0;
    // Uniform in [0, 1).
    virtual float next_random() = 0;

protected:
    ~Platform() = default;
};

// The title every message box carries unless a rule names another.
inline constexpr std::string_view kAppTitle = "Quillfray";

}  // namespace qf
