#pragma once

// The game on the Qt binding as the phone tests and the loopback benches drive it: a platform that answers
// at once, a bounded wait on the event loop, and the players counted and named at the keyboard.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/qt_binding.h"
#include "core/game.h"

namespace qf::testing {

// Boxes close at once and are recorded; random numbers come from a seed.
class SeededPlatform final : public Platform {
public:
    explicit SeededPlatform(unsigned seed = 7) : random_(seed) {}
    std::vector<std::string> boxes;
    void message_box(std::string_view text, std::string_view) override { boxes.emplace_back(text); }
    void beep() override {}
    void end_program() override {}
    void randomize() override {}
    float next_random() override { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random_); }

private:
    std::mt19937 random_;
};

// Runs the event loop until done() or limit_ms have passed; tells which.
inline bool run_until(const std::function<bool()>& done, qint64 limit_ms = 20'000) {
    QElapsedTimer t;
    t.start();
    // Wakes the wait below to look at the clock when nothing else happens.
    QTimer pulse;
    pulse.start(5);
    while (!done() && t.elapsed() < limit_ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

using Wait = std::function<bool(const std::function<bool()>&)>;

// Presses the number of players and types each name into its box with Enter, as people at the keyboard do;
// false when a name box never came up.
inline bool name_players_at_keyboard(
    QtBinding& binding, FrmGame& board, std::initializer_list<const char*> names,
    const Wait& wait = [](const std::function<bool()>& done) { return run_until(done); }) {
    const auto count = static_cast<char16_t>(u'0' + names.size());
    binding.deliver([&board, count] { board.on_key_press(count); });
    for (const char* name : names) {
        if (!wait([&board] { return board.focus() == &board.txtInput; })) {
            return false;
        }
        binding.deliver([&board, name] {
            board.txtInput.set_text(name);
            board.txtInput.on_key_down(kKeyEnter, 0);
        });
    }
    return true;
}

}  // namespace qf::testing
