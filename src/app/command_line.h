#pragma once

// The game's options, read before any window exists: --help, --version and --scale.

#include <optional>

namespace qf {

// A projector wants the board larger; beyond four times it no longer fits a screen.
inline constexpr double kMinScale = 1.0;
inline constexpr double kMaxScale = 4.0;

struct CommandLine {
    double scale = 1.0;
    // Set when the program is to end at once with this status: help or version shown (0), a bad option (2).
    std::optional<int> exit_status;
};

// Prints help and version to standard output, an error line and the usage to standard error.
[[nodiscard]] CommandLine read_command_line(int argc, char** argv);

// Draws every window this many times larger, text and all at the larger size; call before the application exists.
void apply_scale(double factor);

}  // namespace qf
