#pragma once

// Measuring hook: with QUILLFRAY_EXIT_AFTER_FIRST_PAINT set, print "first-paint-ms <n>" after the first paint, exit 0.
// It also prints "first-paint-clock-us <n>", the wall clock then, for a launcher that noted the clock itself.

namespace qf {

inline constexpr char kFirstPaintVariable[] = "QUILLFRAY_EXIT_AFTER_FIRST_PAINT";

// Milliseconds since the process started, by the kernel's count; -1 when it cannot be read.
[[nodiscard]] long long ms_since_process_start();
void print_first_paint();

}  // namespace qf
