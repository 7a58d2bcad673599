#pragma once

// The board on the Qt binding (offscreen) with the phone server on 127.0.0.1, in one process and one event
// loop as the program has them, for the benches that measure phones over real sockets.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <functional>
#include <random>
#include <string_view>

#include "app/qt_binding.h"
#include "core/game.h"
#include "phones/server.h"

namespace qf::bench {

class QuietPlatform final : public Platform {
public:
    explicit QuietPlatform(unsigned seed) : random_(seed) {}
    void message_box(std::string_view, std::string_view) override {}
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

// A game started on the binding, its timers twenty times faster, and the server listening on a free port.
struct LoopbackBoard {
    explicit LoopbackBoard(unsigned seed) : platform(seed) { binding.set_test_speed(20); }

    // False when the server cannot listen.
    bool start() {
        if (server.listen(QHostAddress::LocalHost, 0)) {
            return false;
        }
        server.attach(game, binding);
        binding.deliver([this] { game.start(); });
        return true;
    }

    QuietPlatform platform;
    Game game{platform};
    QtBinding binding{game};
    phones::Server server;
};

}  // namespace qf::bench
