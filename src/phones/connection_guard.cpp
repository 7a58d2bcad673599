#include "phones/connection_guard.h"

#include <unistd.h>

namespace qf::phones {

ConnectionGuard::ConnectionGuard() {
    // A crowd joining at once waits in the system's queue, not in retried handshakes a second apart.
    setListenBacklogSize(kWaitingLimit);
    resume_.setSingleShot(true);
    resume_.setInterval(kAcceptPauseMs);
    connect(&resume_, &QTimer::timeout, this, [this] { pause_or_resume(); });
    // Out of descriptors the listening socket stays readable: without a pause the loop would spin on it.
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        pauseAccepting();
        resume_.start();
    });
}

void ConnectionGuard::incomingConnection(qintptr descriptor) {
    // Pausing takes effect at the next wake-up: one already accepting takes all the system has queued.
    if (waiting() >= kWaitingLimit) {
        ::close(static_cast<int>(descriptor));
        pause_or_resume();
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    waiting_.emplace(socket, Waiting{socket, 0, deadline});
    // Connected before the HTTP server's own reader: it counts each new lot of bytes before they are read.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        const auto it = waiting_.find(socket);
        if (it == waiting_.end()) {
            return;
        }
        it->second.bytes += socket->bytesAvailable();
        if (it->second.bytes > kHeaderBytesLimit) {
            forget(socket);
            socket->abort();
        }
    });
    connect(deadline, &QTimer::timeout, this, [this, socket] {
        if (waiting_.contains(socket)) {
            forget(socket);
            socket->abort();
        }
    });
    connect(socket, &QObject::destroyed, this, [this, socket] { forget(socket); });
    deadline->start(kBecomePhoneMs);
    addPendingConnection(socket);
    pause_or_resume();
}

void ConnectionGuard::became_phone(const QHostAddress& peer, quint16 peer_port) {
    for (const auto& [socket, w] : waiting_) {
        if (w.socket && w.socket->peerPort() == peer_port && w.socket->peerAddress().isEqual(peer)) {
            w.socket->disconnect(this);
            forget(socket);
            return;
        }
    }
}

void ConnectionGuard::forget(QTcpSocket* socket) {
    const auto it = waiting_.find(socket);
    if (it == waiting_.end()) {
        return;
    }
    if (it->second.socket && it->second.deadline != nullptr) {
        it->second.deadline->stop();
    }
    waiting_.erase(it);
    pause_or_resume();
}

void ConnectionGuard::pause_or_resume() {
    if (!isListening()) {
        return;
    }
    if (waiting() >= kWaitingLimit) {
        pauseAccepting();
    } else if (!resume_.isActive()) {
        resumeAccepting();
    }
}

}  // namespace qf::phones
