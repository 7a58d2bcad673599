#pragma once

// Serves the phone page and takes the phones' sockets on one port, checks every connection's room code
// and Origin, and gives each tap that counts to the game through the binding's one door.

#include <QElapsedTimer>
#include <QHostAddress>
#include <QHttpServer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWebSocket>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "phones/buzz_arbiter.h"
#include "phones/event_time_mapper.h"
#include "phones/room.h"

namespace qf {

class QtBinding;
struct Game;

namespace phones {

class ConnectionGuard;

// Every phone is pinged this often; one silent this long is taken for gone.
inline constexpr int kPingMs = 2000;
inline constexpr qint64 kSilentMs = 6000;
// Past this a message is not even read: the socket closes with "too much data".
inline constexpr quint64 kTransportLimit = 64 * 1024;
inline constexpr char kSocketPath[] = "/socket";

// What the join window lists of a seat.
struct SeatInfo {
    bool in_play = false;
    QString name;
    bool taken = false;
    // Taken by a phone that is not connected now: its seat waits for it.
    bool away = false;
    // The phone's last round trip, when it has answered a ping.
    std::optional<qint64> round_trip_ms;
};

class Server final : public QObject {
public:
    Server();
    ~Server() override;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The error, or nothing once listening. Port 0 takes any free port (tests).
    [[nodiscard]] std::optional<QString> listen(const QHostAddress& address, quint16 port);
    [[nodiscard]] quint16 port() const { return port_; }
    // 128 bits from the system's secure source, base64url, new each run.
    [[nodiscard]] const QString& room_code() const { return room_code_; }
    // http://ADDRESS:PORT/#CODE, with the address a phone on the network reaches.
    [[nodiscard]] QString join_address() const;

    // Starts following the game; taps go in through the binding from now on.
    void attach(Game& game, QtBinding& binding);
    // The program ends: every phone is told and every socket closed.
    void close_all();

    [[nodiscard]] std::array<SeatInfo, 3> seats() const;
    // The host frees player's seat for another phone; its own phone, if connected, is told so and closed.
    void free_seat(int player);
    std::function<void()> seats_changed;
    [[nodiscard]] const Room& room() const { return room_; }
    [[nodiscard]] int phones() const { return static_cast<int>(sockets_.size()); }
    // Connections that have not become phones yet.
    [[nodiscard]] int waiting() const;
    // The phones' clocks and the hold window between the buzzers and the game.
    [[nodiscard]] const BuzzArbiter& arbiter() const { return arbiter_; }
    // The game's clock, which every phone's clock is measured against.
    [[nodiscard]] GameTime game_now() const { return GameTime(Micros(clock_.nsecsElapsed() / 1000)); }
    // Measuring hook (bench/buzz_loopback): told of each buzz the arbiter hands on, as it goes to the door.
    std::function<void(const phones::Buzz&)> buzz_judged;

private:
    struct Phone {
        std::unique_ptr<QWebSocket> socket;
        qint64 last_heard = 0;
        std::optional<qint64> round_trip_ms;
        bool may_buzz = false;
    };

    void accept(std::unique_ptr<QWebSocket> socket);
    void refuse(std::unique_ptr<QWebSocket> socket, const Closing& why);
    void received(Room::Id id, const QString& text);
    void drop(Room::Id id, const Closing& why);
    void gone(Room::Id id);
    // A phone sat down, lost its seat or left: who may buzz, the board's plates and the host's list follow.
    void seating_changed();
    void ping_all();
    [[nodiscard]] Moment moment() const;
    // Phones hear of a change once the events of this turn of the loop are done.
    void board_changed();
    void broadcast();
    [[nodiscard]] qint64 now() const { return clock_.elapsed(); }
    // A buzz judged by the arbiter goes in through the door, if a key pressed now would reach the board.
    void judged(const phones::Buzz& buzz);
    // Hands a tap to the game through the door from a queued call of its own.
    void to_game(std::function<void()> call);
    void phone_buzz(Room::Id id, char key, std::optional<std::int64_t> pressed);
    bool keyboard_buzz(char16_t key, quint64 event_time);
    // The arbiter's one timer: the hold window's close or the next time request, whichever comes first.
    void arbiter_tick();
    void rearm();
    // A phone counts for the hold window while it holds a seat in play.
    void update_may_buzz();

    QHttpServer http_;
    // The listening socket, owned by the HTTP server once bound.
    ConnectionGuard* guard_ = nullptr;
    QHostAddress address_;
    quint16 port_ = 0;
    QString room_code_;
    QElapsedTimer clock_;
    Room room_;
    std::map<Room::Id, Phone> sockets_;
    Room::Id next_id_ = 1;
    Game* game_ = nullptr;
    QtBinding* binding_ = nullptr;
    std::string box_text_;
    // Remembers the board from one view to the next, to tell every phone whose result it was.
    ViewFollower views_;
    std::string last_view_;
    QTimer broadcast_timer_;
    QTimer ping_timer_;
    BuzzArbiter arbiter_;
    EventTimeMapper key_times_;
    QTimer arbiter_timer_;
    bool closed_ = false;
};

}  // namespace phones
}  // namespace qf
