/*
 * Builds a started game for the drawing tests: a FakePlatform that records message boxes and the
 * end and hands out a fixed repeating random sequence, a Game on it, and a QtBinding on the game,
 * started through deliver as the program starts it. Helpers reach the board window, grab a screen
 * as an RGB32 image and turn model units into pixel rectangles.
 */
#pragma once

// A game on the Qt binding with a scripted platform, started as the program starts it.

#include <QImage>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "app/qt_binding.h"
#include "core/game.h"
#include "core/platform.h"

namespace qf::testing {

class FakePlatform final : public Platform {
public:
    std::vector<std::pair<std::string, std::string>> boxes;  // text, title
    std::vector<float> randoms{0.1f, 0.5f, 0.9f};
    bool ended = false;

    void message_box(std::string_view text, std::string_view title) override { boxes.emplace_back(text, title); }
    void beep() override {}
    void end_program() override { ended = true; }
    void randomize() override {}
    // Cycles through randoms: the fourth call gives 0.1 again.
    float next_random() override { return randoms[next_++ % randoms.size()]; }

private:
    std::size_t next_ = 0;
};

// Members are built in declaration order, so platform exists before game uses it and game before
// binding.
struct StartedGame {
    FakePlatform platform;
    Game game{platform};
    QtBinding binding{game};

    StartedGame() {
        binding.deliver([this] { game.start(); });
    }

    [[nodiscard]] QWidget& board() const { return *binding.window(game.frmGame); }

    [[nodiscard]] QImage grab(const Screen& screen) const {
        return binding.window(screen)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// 0xRRGGBB, as the model writes colours.
inline Color color_at(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

inline QRect pixel_rect(int left, int top, int width, int height) {
    return {to_pixels(left), to_pixels(top), to_pixels(width), to_pixels(height)};
}

}  // namespace qf::testing
