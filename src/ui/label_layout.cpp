#include "ui/label_layout.h"

#include <algorithm>

namespace qf {

PixelRect label_rect(const Label& label, TextMetrics& metrics) {
    PixelRect r{to_pixels(label.left()), to_pixels(label.top()), to_pixels(label.width()), to_pixels(label.height())};
    if (!label.auto_size()) {
        return r;
    }
    // The created height is one line with room to spare; more lines take just their own height.
    if (label.word_wrap()) {
        if (!label.caption().empty()) {
            r.height = std::max(r.height, metrics.wrapped_height(label.font(), label.caption(), r.width));
        }
        return r;
    }
    r.width = to_pixels(label.auto_padding()) + metrics.advance(label.font(), label.caption());
    return r;
}

}  // namespace qf
