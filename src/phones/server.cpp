/*
 * Runs the phone side of the game on one port: the HTTP server serves the page and hands over
 * WebSocket connections, and each one that passes check_socket is registered under one increasing
 * id in the socket map, the Room and the buzz arbiter. Each text message goes through
 * Room::receive, and the outcome variant is carried out here: replies, seat retakes, clock
 * replies, buzzes, and taps queued to the game through the binding. Board changes are gathered by
 * a zero-interval single-shot timer into one broadcast of the encoded view, which is sent only
 * when it differs from the last one. A ping timer aborts silent phones, and one precise timer is
 * rearmed after each arbiter call to the arbiter's next tick. Messages are acted on only after
 * attach, and close_all shuts everything down once, however often it is called.
 */
#include "phones/server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocketProtocol>
#include <utility>
#include <variant>

#include "app/qt_binding.h"
#include "core/game.h"
#include "phones/address_check.h"
#include "phones/connection_guard.h"
#include "phones/page.h"

namespace qf::phones {

namespace {

// Makes one visitor out of several lambdas, so std::visit picks the lambda whose parameter matches
// the outcome's type.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// 16 bytes are 128 bits; as base64url without the two trailing equals signs they become a
// 22-character code.
constexpr int kRoomCodeBytes = 16;
// Each byte becomes two hex digits, so half of kSecretChars bytes gives a secret of kSecretChars
// digits when kSecretChars is even.
constexpr int kSecretBytes = kSecretChars / 2;

// Every byte of the zero-filled array is overwritten from the system's secure generator.
QByteArray random_bytes(int n) {
    QByteArray bytes(n, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

}  // namespace

// The room code is fixed for the server's life. The room gets a secret maker, and the arbiter gets
// the game clock and judged as the place its decisions go.
Server::Server()
    : room_code_(QString::fromLatin1(
          random_bytes(kRoomCodeBytes).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))),
      room_([] { return random_bytes(kSecretBytes).toHex().toStdString(); }),
      arbiter_([this] { return game_now(); }, [this](const phones::Buzz& buzz) { judged(buzz); }) {
    // Started before any socket can arrive, so last_heard values and game times all count from
    // here.
    clock_.start();
    serve_page(http_);
    // One signal may stand for several waiting connections, so the queue is drained each time.
    connect(&http_, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (http_.hasPendingWebSocketConnections()) {
            accept(http_.nextPendingWebSocketConnection());
        }
    });
    // With zero interval and a single shot, broadcast runs once the loop gets back to its events,
    // so a run of changes in one turn makes one broadcast.
    broadcast_timer_.setSingleShot(true);
    broadcast_timer_.setInterval(0);
    connect(&broadcast_timer_, &QTimer::timeout, this, [this] { broadcast(); });
    // Repeats every kPingMs; accept starts it with the first phone and ping_all stops it once none
    // are left.
    ping_timer_.setInterval(kPingMs);
    connect(&ping_timer_, &QTimer::timeout, this, [this] { ping_all(); });
    arbiter_timer_.setSingleShot(true);
    // The hold window's close is a matter of a millisecond or two.
    arbiter_timer_.setTimerType(Qt::PreciseTimer);
    connect(&arbiter_timer_, &QTimer::timeout, this, [this] { arbiter_tick(); });
}

Server::~Server() { close_all(); }

// The unique_ptr frees the listener if listen fails; on success the HTTP server takes ownership
// through bind, and guard_ keeps only a pointer.
std::optional<QString> Server::listen(const QHostAddress& address, quint16 port) {
    auto tcp = std::make_unique<ConnectionGuard>();
    if (!tcp->listen(address, port)) {
        return tcp->errorString();
    }
    // Small messages go out at once: Nagle's wait for a phone's delayed acknowledgement costs 40 ms a change.
    // The accepted sockets, which the HTTP server makes and keeps to itself, inherit this from the listener.
    const int on = 1;
    ::setsockopt(static_cast<int>(tcp->socketDescriptor()), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    address_ = address;
    // Read back from the listener, so port 0 reports the port actually chosen.
    port_ = tcp->serverPort();
    guard_ = tcp.get();
    http_.bind(tcp.release());
    return std::nullopt;
}

// 0 before listen has bound a listener.
int Server::waiting() const { return guard_ != nullptr ? guard_->waiting() : 0; }

QString Server::join_address() const {
    return QStringLiteral("http://%1:%2/#%3").arg(host_for_url(reachable_address(address_))).arg(port_).arg(room_code_);
}

// From here every game event and every change of the box text schedules a broadcast, and the
// binding offers buzz keys to keyboard_buzz first.
void Server::attach(Game& game, QtBinding& binding) {
    game_ = &game;
    binding_ = &binding;
    binding.after_event = [this] { board_changed(); };
    binding.box_changed = [this](std::string_view text) {
        box_text_ = text;
        board_changed();
    };
    binding.buzz_key = [this](char16_t key, quint64 event_time) { return keyboard_buzz(key, event_time); };
}

void Server::close_all() {
    // closed_ makes a second call, such as the destructor's after an explicit one, do nothing.
    if (closed_) {
        return;
    }
    closed_ = true;
    // Timers stop first so that no tick, ping or broadcast runs during teardown.
    ping_timer_.stop();
    broadcast_timer_.stop();
    arbiter_timer_.stop();
    // The map is swapped out before the loop, so any callback that looks up an id finds nothing;
    // the sockets are deleted when the swapped-out map dies after the loop.
    for (auto& [id, phone] : std::exchange(sockets_, {})) {
        // Cut off from this server before closing, so the disconnected signal no longer reaches
        // gone.
        phone.socket->disconnect(this);
        phone.socket->close(
            static_cast<QWebSocketProtocol::CloseCode>(kGameEnded.code),
            QString::fromUtf8(kGameEnded.reason.data(), static_cast<qsizetype>(kGameEnded.reason.size())));
        // Pushes the close frame out now, as the socket is deleted right after the loop.
        phone.socket->flush();
    }
    for (QTcpServer* tcp : http_.servers()) {
        tcp->close();
    }
}

void Server::accept(std::unique_ptr<QWebSocket> socket) {
    if (closed_) {
        return;
    }
    // A connection whose check_socket yields a Closing is sent away with that code and reason and
    // never gets an id.
    if (const auto why = check_socket(*socket, room_code_)) {
        refuse(std::move(socket), *why);
        return;
    }
    if (guard_ != nullptr) {
        guard_->became_phone(socket->peerAddress(), socket->peerPort());
    }
    // Ids start at 1 and are never reused, so a late message from a dropped connection can't reach
    // a newer one.
    const Room::Id id = next_id_++;
    QWebSocket* s = socket.get();
    // Both limits are 64 KiB, so neither one large message nor one large frame is read past that.
    s->setMaxAllowedIncomingMessageSize(kTransportLimit);
    s->setMaxAllowedIncomingFrameSize(kTransportLimit);
    connect(s, &QWebSocket::textMessageReceived, this, [this, id](const QString& text) { received(id, text); });
    // A binary message is handed to the room as the text "binary" rather than dropped, so it takes
    // the same path as any other message.
    connect(s, &QWebSocket::binaryMessageReceived, this,
            [this, id](const QByteArray&) { received(id, QStringLiteral("binary")); });
    connect(s, &QWebSocket::pong, this, [this, id](quint64 elapsed, const QByteArray&) {
        if (const auto it = sockets_.find(id); it != sockets_.end()) {
            // A pong refreshes last_heard, so ping_all does not take an answering phone for
            // silent; elapsed is the round trip shown in the host's list.
            it->second.last_heard = now();
            it->second.round_trip_ms = static_cast<qint64>(elapsed);
            if (seats_changed) {
                seats_changed();
            }
        }
    });
    connect(s, &QWebSocket::disconnected, this, [this, id] { gone(id); });
    // last_heard starts at now, giving a new phone kSilentMs before it can count as silent;
    // may_buzz starts false, matching the arbiter below, until update_may_buzz finds a seat in
    // play.
    sockets_.emplace(id, Phone{std::move(socket), now(), std::nullopt, false});
    room_.open(id, now());
    arbiter_.connect_phone(id);
    arbiter_.set_may_buzz(id, false);
    // connect_phone and set_may_buzz may change when the arbiter next needs to run.
    rearm();
    if (!ping_timer_.isActive()) {
        ping_timer_.start();
    }
    // The new phone sees the board at once instead of waiting for the next change.
    if (game_ != nullptr) {
        const std::string view = encode(views_.next(moment(), room_.taken()));
        s->sendTextMessage(QString::fromStdString(view));
    }
}

void Server::refuse(std::unique_ptr<QWebSocket> socket, const Closing& why) {
    // Ownership passes to Qt: deleted once disconnected, or with the server.
    QWebSocket* s = socket.release();
    // Owned by the server from now on, so that one still closing when the program ends goes with it.
    s->setParent(this);
    connect(s, &QWebSocket::disconnected, s, &QObject::deleteLater);
    s->close(static_cast<QWebSocketProtocol::CloseCode>(why.code),
             QString::fromUtf8(why.reason.data(), static_cast<qsizetype>(why.reason.size())));
    // A peer that never answers the close is cut off all the same.
    QTimer::singleShot(kPingMs, s, [s] { s->abort(); });
}

void Server::received(Room::Id id, const QString& text) {
    const auto it = sockets_.find(id);
    // An id no longer in the map is a connection already dropped or gone; before attach nothing is
    // acted on.
    if (it == sockets_.end() || game_ == nullptr) {
        return;
    }
    it->second.last_heard = now();
    QWebSocket& socket = *it->second.socket;
    const auto reply = [&socket](const std::string& t) { socket.sendTextMessage(QString::fromStdString(t)); };
    // utf8 must stay alive through receive, as the string_view points into its bytes.
    const QByteArray utf8 = text.toUtf8();
    auto outcome =
        room_.receive(id, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), moment(), now());
    std::visit(Overloaded{
                   [](const Room::Ignored&) {},
                   [&](const Room::Refused& refused) { reply(refused.reply); },
                   [&](const Room::Seated& seated) {
                       // The new phone gets its secret before the old connection on the seat is
                       // closed with code 4009.
                       reply(seated.reply);
                       if (seated.retaken_from) {
                           drop(*seated.retaken_from, kSeatRetaken);
                       }
                       // A phone that sits, comes back or moves changes who may buzz and what the host sees.
                       seating_changed();
                   },
                   [&](const ClockReply& c) {
                       // A time reply the arbiter will not take is counted among the room's
                       // BadClock refusals, and its reply text goes back to the phone.
                       if (!arbiter_.time_reply(id, GameTime(Micros(c.t0)), PhoneTime(Micros(c.t1)),
                                                PhoneTime(Micros(c.t2)))) {
                           reply(std::get<Room::Refused>(room_.refuse(Refusal::BadClock)).reply);
                       }
                       // Runs whether the reply was taken or not, since either may move the
                       // arbiter's next tick.
                       rearm();
                   },
                   [&](Room::ToGame& tap) {
                       // The delivery is moved into the queued call, which runs after this outcome
                       // is gone.
                       to_game([this, delivery = std::move(tap.delivery)] { give(game_->frmGame, delivery); });
                   },
                   [&](const Room::Buzzed& buzz) { phone_buzz(id, buzz.key, buzz.pressed); },
                   [&](const Room::BoxOk& ok) { binding_->press_box_ok(ok.box); },
                   [&](const Room::Close& close) {
                       // The room has already decided to close this connection, for instance for
                       // flooding; the seat it held waits for its phone, so the seating views
                       // change.
                       drop(id, close.why);
                       seating_changed();
                   },
               },
               outcome);
}

void Server::to_game(std::function<void()> call) {
    // Never from inside a socket's signal: the game may open a box whose loop runs while that socket goes.
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            if (!closed_ && game_ != nullptr && binding_ != nullptr) {
                binding_->deliver(call);
            }
        },
        Qt::QueuedConnection);
}

void Server::phone_buzz(Room::Id id, char key, std::optional<std::int64_t> pressed) {
    // The phone's stamp is taken as microseconds on the phone's clock.
    PhoneTime at(Micros(pressed.value_or(0)));
    if (!pressed) {
        // An unstamped press counts as made on arrival, on the phone's clock as far as it is known.
        const ClockEstimator* clock = arbiter_.phone_clock(id);
        // Without a stamp, game time now is moved onto the phone's clock by its offset, or 0 with
        // no estimate yet: at 5,000,000 µs game time and an offset of 1,200 µs, the press counts
        // at 5,001,200 µs.
        at = PhoneTime(game_now().time_since_epoch() + (clock != nullptr ? clock->offset() : Micros{0}));
    }
    (void)arbiter_.phone_buzz(id, key, at);
    // A buzz may open or close the hold window, so the timer follows.
    rearm();
}

bool Server::keyboard_buzz(char16_t key, quint64 event_time) {
    // With no phone connected the key goes in as it always has: nothing to wait for.
    if (closed_ || arbiter_.phones() == 0) {
        return false;
    }
    // key_times_ maps the key event's timestamp onto the game clock; returning true tells the
    // binding the arbiter has taken the key.
    const GameTime now = game_now();
    arbiter_.keyboard_buzz(static_cast<char>(key), key_times_.press_time(static_cast<std::uint32_t>(event_time), now));
    rearm();
    return true;
}

void Server::judged(const phones::Buzz& buzz) {
    if (game_ == nullptr || binding_ == nullptr) {
        return;
    }
    // The measuring hook hears of the buzz before the game gets its queued key.
    if (buzz_judged) {
        buzz_judged(buzz);
    }
    // Decided now, not on arrival: in the hold window a text box may have taken the keyboard.
    to_game([this, key = buzz.key] {
        if (keys_reach_board(moment())) {
            give(game_->frmGame, Delivery{static_cast<char16_t>(key), {}});
        }
    });
}

void Server::arbiter_tick() {
    if (closed_) {
        return;
    }
    // Each time request goes out only to a phone still in the map; t0 is sent as microseconds of
    // game time.
    for (const TimeRequest& request : arbiter_.tick()) {
        if (const auto it = sockets_.find(request.phone); it != sockets_.end()) {
            it->second.socket->sendTextMessage(
                QString::fromStdString(encode_clock(request.t0.time_since_epoch().count())));
        }
    }
    rearm();
}

void Server::rearm() {
    const auto next = arbiter_.next_tick();
    if (closed_ || !next) {
        arbiter_timer_.stop();
        return;
    }
    // Rounded up to whole ms: a wait of 1,500 µs becomes 2 ms and 1,000 µs stays 1 ms; a tick
    // already due starts a 0 ms timer.
    const std::int64_t wait_us = (*next - game_now()).count();
    // Rounded up: a timer that fires early only comes again.
    arbiter_timer_.start(wait_us <= 0 ? 0 : static_cast<int>((wait_us + 999) / 1000));
}

void Server::update_may_buzz() {
    if (game_ == nullptr) {
        return;
    }
    // Only a change reaches the arbiter, so repeated calls with nothing new cost no rearm.
    for (auto& [id, phone] : sockets_) {
        const int player = room_.player_of(id);
        const bool may = player != 0 && plate_in_play(player, game_->frmGame.intPlayers);
        if (may != phone.may_buzz) {
            phone.may_buzz = may;
            arbiter_.set_may_buzz(id, may);
            rearm();
        }
    }
}

void Server::drop(Room::Id id, const Closing& why) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) {
        return;
    }
    // The socket is moved out before the entry is erased, so it outlives the map entry long enough
    // to be closed.
    std::unique_ptr<QWebSocket> socket = std::move(it->second.socket);
    sockets_.erase(it);
    // The room keeps the seat for its phone; every caller of drop follows it with seating_changed,
    // as drop tells no one itself.
    room_.close(id, now());
    arbiter_.disconnect_phone(id);
    rearm();
    // After this its disconnected signal no longer reaches gone, and refuse closes it with why and
    // deletes it once it disconnects.
    socket->disconnect(this);
    refuse(std::move(socket), why);
}

void Server::gone(Room::Id id) {
    const auto it = sockets_.find(id);
    if (it == sockets_.end()) {
        return;
    }
    // Not deleted at once: gone may run inside this very socket's disconnected signal.
    it->second.socket.release()->deleteLater();
    sockets_.erase(it);
    room_.close(id, now());
    arbiter_.disconnect_phone(id);
    rearm();
    board_changed();
    if (seats_changed) {
        seats_changed();
    }
}

void Server::ping_all() {
    // Silent ids are collected first, since gone erases from the map and would break the loop over
    // it.
    std::vector<Room::Id> silent;
    for (auto& [id, phone] : sockets_) {
        if (now() - phone.last_heard > kSilentMs) {
            silent.push_back(id);
        } else {
            phone.socket->ping();
        }
    }
    for (const Room::Id id : silent) {
        // If abort's disconnected signal has already run gone, the entry is gone and the second
        // gone returns at once.
        if (const auto it = sockets_.find(id); it != sockets_.end()) {
            it->second.socket->abort();
        }
        gone(id);
    }
    if (sockets_.empty()) {
        ping_timer_.stop();
    }
}

Moment Server::moment() const {
    // Needs game_ and binding_; each caller runs only after attach. The board has the keyboard
    // only with the game form up, the black form hidden, the game not ended and no modal box open.
    const bool board_up = game_->frmGame.visible() && !game_->frmBlack.visible();
    return Moment{game_->frmGame, board_up && !binding_->ended() && !binding_->modal_open(), box_text_,
                  binding_->open_box()};
}

void Server::board_changed() {
    // Nothing to schedule without phones or after close_all; an active timer already covers this
    // change.
    if (!closed_ && !sockets_.empty() && !broadcast_timer_.isActive()) {
        broadcast_timer_.start();
    }
}

void Server::broadcast() {
    if (game_ == nullptr || sockets_.empty()) {
        return;
    }
    // The player count typed at the keyboard puts plates in and out of play.
    update_may_buzz();
    // The follower advances even when the encoded view turns out the same as the last one sent.
    std::string view = encode(views_.next(moment(), room_.taken()));
    // Two changes that end on the same board send nothing, and the host's list is not told either.
    if (view == last_view_) {
        return;
    }
    last_view_ = std::move(view);
    const QString text = QString::fromStdString(last_view_);
    for (auto& [id, phone] : sockets_) {
        phone.socket->sendTextMessage(text);
    }
    // Names and seats shown beside the board follow the same changes.
    if (seats_changed) {
        seats_changed();
    }
}

std::array<SeatInfo, 3> Server::seats() const {
    // Without a game every seat keeps SeatInfo's defaults; seats are players 1 to 3 at indexes 0
    // to 2.
    std::array<SeatInfo, 3> out;
    if (game_ == nullptr) {
        return out;
    }
    const FrmGame& b = game_->frmGame;
    for (int p = 1; p <= 3; ++p) {
        SeatInfo& seat = out[static_cast<std::size_t>(p - 1)];
        seat.in_play = plate_in_play(p, b.intPlayers);
        seat.name = QString::fromStdString(b.name_plate(p)->caption());
        seat.taken = room_.taken()[static_cast<std::size_t>(p - 1)];
        seat.away = room_.away(p);
        // A round trip is shown only for a seat whose holder is connected and has answered a ping.
        if (const auto holder = room_.holder(p)) {
            if (const auto it = sockets_.find(*holder); it != sockets_.end()) {
                seat.round_trip_ms = it->second.round_trip_ms;
            }
        }
    }
    return out;
}

void Server::free_seat(int player) {
    if (closed_) {
        return;
    }
    // The room hands back the connection that sat there, if any, which is closed with code 4010.
    if (const auto holder = room_.free_seat(player)) {
        drop(*holder, kSeatFreed);
    }
    // Runs even with no connection on the seat, since the seat itself became free.
    seating_changed();
}

void Server::seating_changed() {
    // The arbiter learns who may buzz now, without waiting for the broadcast timer.
    update_may_buzz();
    board_changed();
    if (seats_changed) {
        seats_changed();
    }
}

}  // namespace qf::phones
