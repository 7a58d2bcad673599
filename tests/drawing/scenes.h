#pragma once

// Moments of a seeded game, each reached by playing it on the headless pump (keys and
// waiting), then drawn by the Qt binding: the pictures in docs/screenshots and the boards
// the accessibility and drawing tests look at.

#include <QImage>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "app/qt_binding.h"
#include "headless/headless_pump.h"

namespace qf::testing {

struct Scene {
    std::string_view file;  // docs/screenshots/<file>.png
    std::string_view caption;
    void (*play)(HeadlessPump& pump);
    // Whether the game has reached what the caption says, read from the model.
    bool (*reached)(HeadlessPump& pump);
};

[[nodiscard]] std::span<const Scene> scenes();
[[nodiscard]] const Scene& scene(std::string_view file);

// One scene played from the start with a fixed seed, then mirrored by a binding made for the picture.
// The binding is made last and no event loop runs, so the game stands still while it is looked at.
class SceneGame {
public:
    explicit SceneGame(const Scene& scene);
    ~SceneGame();

    [[nodiscard]] HeadlessPump& pump() { return pump_; }
    [[nodiscard]] QtBinding& binding() { return *binding_; }
    // The window that is up, as drawn, in device pixels.
    [[nodiscard]] QImage grab() const;

private:
    HeadlessPump pump_;
    std::unique_ptr<QtBinding> binding_;
};

}  // namespace qf::testing
