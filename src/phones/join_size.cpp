/*
 * Sizes the large join window from the screen's free rectangle: a 1080-pixel-high room gives a
 * 972-high window at most 777 wide, with text at least 32 px.
 */
#include "phones/join_size.h"

#include <algorithm>

namespace qf::phones {

QRect large_join_geometry(const QRect& available) {
    const int height = available.height() * 9 / 10;
    const int width = std::min(available.width() * 9 / 10, height * 4 / 5);
    QRect r(0, 0, width, height);
    r.moveCenter(available.center());
    return r;
}

int large_join_font_px(const QRect& geometry, int normal_px) { return std::max(normal_px, geometry.height() / 30); }

}  // namespace qf::phones
