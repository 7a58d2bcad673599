// Phones that join, take seats and then only answer pings, for scripts/measure_phones.sh.
// Usage: phone_clients JOIN_ADDRESS SEAT... (left, middle, right); runs until killed.

#include <QCoreApplication>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <cstdio>
#include <memory>
#include <vector>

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
    std::vector<std::unique_ptr<QWebSocket>> phones;
    int seated = 0;
    for (int i = 2; i < argc; ++i) {
        auto& phone = phones.emplace_back(std::make_unique<QWebSocket>(origin));
        const QString seat = QString::fromLocal8Bit(argv[i]);
        QWebSocket* p = phone.get();
        QObject::connect(p, &QWebSocket::connected, p,
                         [p, seat] { p->sendTextMessage(QStringLiteral(R"({"type":"seat","seat":"%1"})").arg(seat)); });
        QObject::connect(p, &QWebSocket::textMessageReceived, p, [&seated, argc](const QString& text) {
            if (text.contains(QStringLiteral("\"type\":\"seated\"")) && ++seated == argc - 2) {
                std::printf("seated %d\n", seated);
                std::fflush(stdout);
            }
        });
        QObject::connect(p, &QWebSocket::disconnected, &app, [] { QCoreApplication::exit(1); });
        p->open(socket_url);
    }
    return QCoreApplication::exec();
}
