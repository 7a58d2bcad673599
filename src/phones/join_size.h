#pragma once

// How large the join window stands before the players are counted: large enough for a phone to scan its
// code, and a reader to read its address, from a seat a few metres from the screen, at any --scale.

#include <QRect>

namespace qf::phones {

// Centred on the screen's free room, nine tenths of its height, a little narrower than tall: the code takes
// nearly half the screen's height, and a code scans from about ten times its width.
[[nodiscard]] QRect large_join_geometry(const QRect& available);
// The pixel size of the window's text at that geometry: a thirtieth of its height, never below the normal.
[[nodiscard]] int large_join_font_px(const QRect& geometry, int normal_px);

}  // namespace qf::phones
