#pragma once

// The game's options, read before any window exists: --help, --version, --scale, the packs' and the phones'.

#include <memory>
#include <optional>
#include <string>

#include "packs/pack.h"

namespace qf {

// A projector wants the board larger; beyond four times it no longer fits a screen.
inline constexpr double kMinScale = 1.0;
inline constexpr double kMaxScale = 4.0;

// The phones' page and sockets: a fixed port, so that a printed join card stays good.
inline constexpr int kDefaultPhonePort = 8642;

struct CommandLine {
    double scale = 1.0;
    // The questions of --pack FILE, checked; null for the built-in ones.
    std::shared_ptr<const packs::Pack> pack;
    // --phones, --port N, --listen ADDRESS (empty: every interface).
    bool phones = false;
    int port = kDefaultPhonePort;
    std::string listen;
    // Set when the program is to end at once with this status: help, version or pack shown (0), a bad option
    // or pack (2).
    std::optional<int> exit_status;
};

// Prints help, version and the exported pack to standard output; an error line and the usage, or every
// problem of a bad pack, to standard error.
[[nodiscard]] CommandLine read_command_line(int argc, char** argv);

// Draws every window this many times larger, text and all at the larger size; call before the application exists.
void apply_scale(double factor);

}  // namespace qf
