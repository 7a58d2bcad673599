#pragma once

// The listening socket of the phones' server, with the limits the HTTP server lacks: a connection that has
// not become a phone may send only so many bytes and wait only so long, and only so many such wait at
// once; a phone is held however many there are. Descriptors running out pause accepting for a moment.

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>
#include <unordered_map>

namespace qf::phones {

// A request line and headers longer than this are no phone's: the connection closes.
inline constexpr qint64 kHeaderBytesLimit = 8 * 1024;
// A connection that has not become a phone by then closes.
inline constexpr int kBecomePhoneMs = 10'000;
// At most this many connections that are not yet phones at once; accepting pauses while reached.
inline constexpr int kWaitingLimit = 256;
// After the system refused a connection (out of descriptors), accepting pauses this long.
inline constexpr int kAcceptPauseMs = 250;

class ConnectionGuard final : public QTcpServer {
public:
    ConnectionGuard();
    // The connection of a phone's socket (by its peer's address and port) is a phone from now on.
    void became_phone(const QHostAddress& peer, quint16 peer_port);
    [[nodiscard]] int waiting() const { return static_cast<int>(waiting_.size()); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Waiting {
        QPointer<QTcpSocket> socket;
        qint64 bytes = 0;
        QTimer* deadline = nullptr;
    };
    void forget(QTcpSocket* socket);
    void pause_or_resume();

    std::unordered_map<QTcpSocket*, Waiting> waiting_;
    QTimer resume_;
};

}  // namespace qf::phones
