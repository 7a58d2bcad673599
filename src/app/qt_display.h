#pragma once

// A display that cannot be reached ends the program with one clear line and status 1.

namespace qf {

inline constexpr char kNoDisplayMessage[] =
    "quillfray: no display found; the game needs a graphical display (set DISPLAY or WAYLAND_DISPLAY)\n";

// Lives around the toolkit's start. The toolkit reports a display it cannot
// reach (DISPLAY=:99 with no server there, a stale WAYLAND_DISPLAY) as a fatal
// message and aborts; while this lives, that message instead prints
// kNoDisplayMessage and ends the program with status 1. Other messages of the
// start are held back and passed on when it ends.
class DisplayGuard final {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;
};

}  // namespace qf
