/*
 * Checks label_rect and to_pixels against the labels of a freshly started board. FixedMetrics
 * makes every width and height easy to work out by hand. Four kinds of label are covered. A fixed
 * label keeps its created rectangle. An auto-sized name widens from a fixed left edge. The wrapped
 * prompt keeps its width and grows in height. Card labels on the black form fit their text
 * exactly.
 */
#include "ui/label_layout.h"

#include <gtest/gtest.h>

#include "headless/headless_pump.h"

namespace qf {
namespace {

// Every character is 10 pixels wide and every line 21 pixels high; a line holds width / 10 characters.
class FixedMetrics final : public TextMetrics {
public:
    static constexpr int kLineHeight = 21;

    int advance(const Font&, std::string_view text) override { return 10 * static_cast<int>(text.size()); }
    int wrapped_height(const Font&, std::string_view text, int width) override {
        // Clamped to at least one character per line so that a width under 10 pixels never divides
        // by zero.
        const int per_line = std::max(width / 10, 1);
        // Rounds up, so that a part line still costs a whole line: at width 409, 41 characters
        // give 2 lines, or 42 pixels.
        return kLineHeight * ((static_cast<int>(text.size()) + per_line - 1) / per_line);
    }
};

class LabelSizing : public ::testing::Test {
protected:
    HeadlessPump pump;
    // The comma operator starts the pump before board() is bound; pump is declared first, so it is
    // constructed before this member.
    FrmGame& b = (pump.start(), pump.board());
    FixedMetrics metrics;
};

TEST_F(LabelSizing, AFixedLabelKeepsItsRectangleWhateverItsText) {
    b.lblQuestion.set_caption(std::string(2000, 'x'));
    // Even 2000 characters leave a fixed label at its created 401 by 49.
    EXPECT_EQ(label_rect(b.lblQuestion, metrics), (PixelRect{120, 120, 401, 49}));
}

TEST_F(LabelSizing, AnAutoSizedNameGrowsToTheRightFromItsLeftEdge) {
    EXPECT_EQ(label_rect(b.lblName20, metrics), (PixelRect{317, 408, 7, 24}));
    b.lblName20.set_caption("Rosencrantz");
    // "Rosencrantz" is 11 characters, 110 pixels, added to the 7 that the empty caption already
    // has.
    EXPECT_EQ(label_rect(b.lblName20, metrics), (PixelRect{317, 408, 7 + 110, 24}));
    b.lblName20.set_caption(std::string(100, 'W'));
    EXPECT_EQ(label_rect(b.lblName20, metrics), (PixelRect{317, 408, 7 + 1000, 24}));
}

TEST_F(LabelSizing, TheWrappedPromptKeepsItsWidthAndTakesTheHeightOfItsLines) {
    // 409 pixels hold 40 characters; the created 24 pixels hold one 21-pixel line.
    const struct {
        std::size_t characters;
        int height;
    } cases[] = {{0, 24}, {14, 24}, {40, 24}, {41, 42}, {100, 63}};
    for (const auto& c : cases) {
        b.lblAPlayer.set_caption(std::string(c.characters, 'x'));
        EXPECT_EQ(label_rect(b.lblAPlayer, metrics), (PixelRect{116, 88, 409, c.height})) << c.characters;
    }
}

TEST_F(LabelSizing, CardLabelsFitTheirTextWithoutPadding) {
    FrmBlack& k = pump.black();
    k.lblQuestion.set_caption("HAMLET ATTACK!");
    // "HAMLET ATTACK!" has 14 characters, so it is 140 pixels wide with no padding added.
    EXPECT_EQ(label_rect(k.lblQuestion, metrics), (PixelRect{233, 160, 140, 55}));
}

TEST(PixelPositions, RoundTowardsMinusInfinityForPartPixels) {
    // The four cases are consistent with dividing by 15 and flooring: -700/15 is -46.67, floored
    // to -47. 14/15 floors to 0, and 9600/15 is 640.
    EXPECT_EQ(to_pixels(-700), -47);
    EXPECT_EQ(to_pixels(-15), -1);
    EXPECT_EQ(to_pixels(14), 0);
    EXPECT_EQ(to_pixels(9600), 640);
}

}  // namespace
}  // namespace qf
