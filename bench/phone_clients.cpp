// Phones that join, take seats and then only answer pings and the game's time requests (as the page does),
// for scripts/measure_phones.sh.
// Usage: phone_clients JOIN_ADDRESS SEAT... (left, middle, right); runs until killed.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <cstdio>
#include <memory>
#include <vector>

// Opens one WebSocket per SEAT argument, each asking for its seat once connected, then answers
// every clock request from the game and prints a line once all seats are taken.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: phone_clients JOIN_ADDRESS SEAT...\n");
        return 2;
    }
    const QUrl join(QString::fromLocal8Bit(argv[1]));
    const QString origin = QStringLiteral("http://%1:%2").arg(join.host()).arg(join.port());
    const QUrl socket_url(
        QStringLiteral("ws://%1:%2/socket?room=%3").arg(join.host()).arg(join.port()).arg(join.fragment()));
    // One clock shared by all phones, started before any socket opens, so every reply's times are
    // microseconds since start.
    QElapsedTimer page_clock;
    page_clock.start();
    std::vector<std::unique_ptr<QWebSocket>> phones;
    // Counts the "seated" replies from all phones together; the lambdas hold it by reference,
    // which is safe because main's frame lives until exec returns.
    int seated = 0;
    for (int i = 2; i < argc; ++i) {
        // The vector owns each socket, so they live as long as main.
        auto& phone = phones.emplace_back(std::make_unique<QWebSocket>(origin));
        const QString seat = QString::fromLocal8Bit(argv[i]);
        QWebSocket* p = phone.get();
        QObject::connect(p, &QWebSocket::connected, p,
                         [p, seat] { p->sendTextMessage(QStringLiteral(R"({"type":"seat","seat":"%1"})").arg(seat)); });
        QObject::connect(p, &QWebSocket::textMessageReceived, p, [&seated, &page_clock, argc, p](const QString& text) {
            const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
            // A clock request echoes its t0 and gives the same microsecond reading as t1 and t2,
            // since the reply is sent as soon as the request is read.
            if (m.value(QStringLiteral("type")) == QStringLiteral("clock")) {
                const qint64 now = page_clock.nsecsElapsed() / 1000;
                QJsonObject reply{{QStringLiteral("type"), QStringLiteral("clock")},
                                  {QStringLiteral("t0"), m.value(QStringLiteral("t0"))},
                                  {QStringLiteral("t1"), now},
                                  {QStringLiteral("t2"), now}};
                p->sendTextMessage(QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)));
            } else if (m.value(QStringLiteral("type")) == QStringLiteral("seated") && ++seated == argc - 2) {
                std::printf("seated %d\n", seated);
                std::fflush(stdout);
            }
        });
        // Any phone's dropped socket ends the run with status 1, so the calling script sees a
        // failure.
        QObject::connect(p, &QWebSocket::disconnected, &app, [] { QCoreApplication::exit(1); });
        p->open(socket_url);
    }
    return QCoreApplication::exec();
}
