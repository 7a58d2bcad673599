#pragma once

// Where a label is drawn and how big, by the board's three sizing rules:
// - auto-size off: the rectangle as set; text wraps at word boundaries inside
//   it and is cut off at the bottom edge;
// - auto-size on, word-wrap off: one line; left and top stay, the label grows
//   to the right to fit the text;
// - auto-size on, word-wrap on: the width stays, the height fits the wrapped
//   text but is never less than the created height.
// Text always starts at the top edge.

#include <string_view>

#include "ui/controls.h"

namespace qf {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Text measurement in pixels, supplied by the toolkit (or a fixed-width
// stand-in in headless tests).
class TextMetrics {
public:
    virtual int advance(const Font& font, std::string_view text) = 0;
    // Height of the text broken into lines at word boundaries to fit the width.
    virtual int wrapped_height(const Font& font, std::string_view text, int width) = 0;

protected:
    ~TextMetrics() = default;
};

[[nodiscard]] constexpr int to_pixels(int twips) {
    return twips >= 0 ? twips / kTwipsPerPixel : -((-twips + kTwipsPerPixel - 1) / kTwipsPerPixel);
}

[[nodiscard]] PixelRect label_rect(const Label& label, TextMetrics& metrics);

}  // namespace qf
