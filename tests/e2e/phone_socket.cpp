// A phone as a bare WebSocket client, driven line by line on standard input, for the real-program tests:
//   seat SEAT | buzz | answer N | wait PHASE | leave | quit
// Each command is answered by one line: "ok" or "fail WHY". It answers the game's time requests as the page does.
// Usage: phone_socket JOIN_ADDRESS

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

namespace {

// The most any command waits, in milliseconds, for the message it needs.
constexpr int kWaitMs = 20'000;

QString compact(const QJsonObject& m) { return QString::fromUtf8(QJsonDocument(m).toJson(QJsonDocument::Compact)); }

// Flushes each answer at once, so the test reading the pipe sees it without waiting for a full
// buffer.
void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: phone_socket JOIN_ADDRESS\n");
        return 2;
    }
    const QUrl join(QString::fromLocal8Bit(argv[1]));
    QWebSocket socket(QStringLiteral("http://%1:%2").arg(join.host()).arg(join.port()));
    // The phone's own clock for time requests, counted from start-up.
    QElapsedTimer page_clock;
    page_clock.start();
    // What a command waits for: true once it is met; answered "fail" when the time runs out.
    std::function<bool(const QJsonObject*)> awaited;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setInterval(kWaitMs);
    // Only one command waits at a time; a new await replaces the previous test and restarts the
    // 20-second deadline.
    const auto await = [&](std::function<bool(const QJsonObject*)> test) {
        awaited = std::move(test);
        deadline.start();
    };
    // When time runs out with a command still waiting, that command gets its single "fail" answer
    // and the wait is cleared.
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        if (awaited) {
            awaited = nullptr;
            say("fail timed out");
        }
    });
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& text) {
        const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
        // Answers a time request by echoing t0 and giving t1 and t2 the same microsecond reading;
        // for example, 2.5 s after start both are 2500000.
        if (m.value(QStringLiteral("type")) == QStringLiteral("clock")) {
            const qint64 now = page_clock.nsecsElapsed() / 1000;
            socket.sendTextMessage(compact({{QStringLiteral("type"), QStringLiteral("clock")},
                                            {QStringLiteral("t0"), m.value(QStringLiteral("t0"))},
                                            {QStringLiteral("t1"), now},
                                            {QStringLiteral("t2"), now}}));
        }
        // Every message, time requests included, is offered to the waiting test; the first match
        // stops the deadline and answers "ok" once.
        if (awaited && awaited(&m)) {
            awaited = nullptr;
            deadline.stop();
            say("ok");
        }
    });
    // Announces the open connection before any command is answered.
    QObject::connect(&socket, &QWebSocket::connected, [&] { say("ok ready"); });
    // A dropped connection fails a waiting command and reports the close code.
    QObject::connect(&socket, &QWebSocket::disconnected, [&] {
        if (awaited) {
            awaited = nullptr;
            say("fail closed " + std::to_string(socket.closeCode()));
        }
    });

    // Watches standard input from inside the event loop, so commands and socket messages are
    // handled on the one thread.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        // End of input and "quit" both end the program with status 0.
        if (!std::getline(std::cin, line) || line == "quit") {
            QCoreApplication::exit(0);
            return;
        }
        // The verb is everything before the first space and the argument is the rest; with no
        // space the argument is empty.
        const auto space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const QString arg = space == std::string::npos ? QString() : QString::fromStdString(line.substr(space + 1));
        const auto type_is = [](const QString& type) {
            return [type](const QJsonObject* m) { return m->value(QStringLiteral("type")) == type; };
        };
        if (verb == "seat") {
            // "seat" is answered only when a message of type "seated" comes back.
            await(type_is(QStringLiteral("seated")));
            socket.sendTextMessage(
                compact({{QStringLiteral("type"), QStringLiteral("seat")}, {QStringLiteral("seat"), arg}}));
        } else if (verb == "wait") {
            // "wait" succeeds on the first board message whose phase equals the argument exactly.
            await([arg](const QJsonObject* m) {
                return m->value(QStringLiteral("type")) == QStringLiteral("board") &&
                       m->value(QStringLiteral("phase")) == arg;
            });
        } else if (verb == "buzz") {
            // A buzz and an answer wait for no reply and are answered "ok" as soon as they are
            // sent.
            socket.sendTextMessage(compact({{QStringLiteral("type"), QStringLiteral("buzz")}}));
            say("ok");
        } else if (verb == "answer") {
            socket.sendTextMessage(
                compact({{QStringLiteral("type"), QStringLiteral("answer")}, {QStringLiteral("n"), arg.toInt()}}));
            say("ok");
        } else if (verb == "leave") {
            // Drops the connection without a closing handshake.
            socket.abort();
            say("ok");
        } else {
            say("fail unknown command");
        }
    });
    // The room is the join address's fragment, sent as the room query on the same host and port.
    socket.open(
        QUrl(QStringLiteral("ws://%1:%2/socket?room=%3").arg(join.host()).arg(join.port()).arg(join.fragment())));
    return QCoreApplication::exec();
}
