#pragma once

// The board on the Qt binding (offscreen) with the phone server on 127.0.0.1, in one process and one event
// loop as the program has them, for the benches that measure phones over real sockets.

#include <QHostAddress>

#include "app/qt_binding.h"
#include "core/game.h"
#include "phones/server.h"
#include "support/qt_board.h"

namespace qf::bench {

using testing::run_until;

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

    testing::SeededPlatform platform;
    Game game{platform};
    QtBinding binding{game};
    phones::Server server;
};

}  // namespace qf::bench
