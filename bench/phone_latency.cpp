// A phone's buzz on loopback: from the phone's send to the board's change (the state "Answer"), and on to
// the phone hearing of it, ROUNDS times; prints the median and the 99th percentile of each. The server,
// the game on the Qt binding (offscreen) and the phone share one process and its event loop, as the
// server and the board share the program's.
// Usage: phone_latency [ROUNDS]   (default 500)

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QWebSocket>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "loopback_board.h"

namespace {

using namespace qf;

using bench::run_until;

void report(const char* what, std::vector<double>& us) {
    std::sort(us.begin(), us.end());
    const auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<std::size_t>(q * us.size()))]; };
    std::printf("%-28s median %7.1f us   p99 %7.1f us   max %7.1f us   (%zu taps)\n", what, at(0.5), at(0.99),
                us.back(), us.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;

    bench::LoopbackBoard board(3);
    if (!board.start()) {
        std::fprintf(stderr, "phone_latency: cannot listen\n");
        return 1;
    }
    Game& game = board.game;
    QtBinding& binding = board.binding;
    phones::Server& server = board.server;
    FrmGame& b = game.frmGame;

    // The moment the board changes, on the program's own hook.
    QElapsedTimer clock;
    clock.start();
    qint64 changed_ns = -1;
    binding.after_event = [&, server_hook = binding.after_event] {
        server_hook();
        if (changed_ns < 0 && b.state_is(state::Answer)) {
            changed_ns = clock.nsecsElapsed();
        }
    };

    QWebSocket phone(QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
    qint64 heard_ns = -1;
    QObject::connect(&phone, &QWebSocket::textMessageReceived, [&](const QString& text) {
        if (heard_ns < 0 && text.contains(QStringLiteral("\"phase\":\"answer\""))) {
            heard_ns = clock.nsecsElapsed();
        }
    });
    phone.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/socket?room=%2").arg(server.port()).arg(server.room_code())));
    // Browsers send WebSocket frames without Nagle's wait; so does this phone.
    QObject::connect(&phone, &QWebSocket::connected, [&] {
        if (auto* tcp = phone.findChild<QTcpSocket*>()) {
            tcp->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        }
    });
    const auto board_up = [&] { return b.visible() && !game.frmBlack.visible(); };

    // Two players at the keyboard; the phone sits on the left and the first question is read.
    testing::name_players_at_keyboard(binding, b, {"Ann", "Bob"});
    run_until([&] { return phone.state() == QAbstractSocket::ConnectedState; });
    phone.sendTextMessage(QStringLiteral(R"({"type":"seat","seat":"left"})"));
    run_until([&] { return board_up() && b.state_is(state::CTopic1); });
    binding.deliver([&] { b.on_key_press(u'1'); });
    if (!run_until([&] { return board_up() && b.state_is(state::Question); })) {
        std::fprintf(stderr, "phone_latency: the first question never came\n");
        return 1;
    }

    // The reading countdown at its real pace, so that it outlasts the taps.
    binding.set_test_speed(1);
    std::vector<double> to_board, to_phone;
    for (int i = 0; i < rounds; ++i) {
        // Past the phone's rate: a fresh second of allowance every ten taps.
        if (i % 10 == 0) {
            run_until([] { return false; }, 1000);
        }
        changed_ns = heard_ns = -1;
        const qint64 sent = clock.nsecsElapsed();
        phone.sendTextMessage(QStringLiteral(R"({"type":"buzz"})"));
        if (!run_until([&] { return changed_ns >= 0 && heard_ns >= 0; }, 5000)) {
            std::fprintf(stderr, "phone_latency: buzz %d was lost\n", i);
            return 1;
        }
        to_board.push_back((changed_ns - sent) / 1000.0);
        to_phone.push_back((heard_ns - sent) / 1000.0);
        // The question is read again, as if nobody had buzzed.
        binding.deliver([&] { b.set_state(state::Question); });
        run_until([&] { return b.state_is(state::Question); });
    }
    report("tap to board (state Answer)", to_board);
    report("tap to phone told", to_phone);
    server.close_all();
    return 0;
}
