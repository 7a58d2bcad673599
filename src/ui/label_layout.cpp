#include "ui/label_layout.h"

#include <algorithm>

namespace qf {

PixelRect label_rect(const Label& label, TextMetrics& metrics) {
    PixelRect r{to_pixels(label.left()), to_pixels(label.top()), to_pixels(label.width()), to_pixels(label.height())};
    if (!label.auto_size()) {
        return r;
    }
    // The created height is that of one line.
    if (label.word_wrap()) {
        const int lines = label.caption().empty() ? 1 : metrics.line_count(label.font(), label.caption(), r.width);
        r.height *= std::max(lines, 1);
        return r;
    }
    r.width = to_pixels(label.auto_padding()) + metrics.advance(label.font(), label.caption());
    return r;
}

}  // namespace qf
