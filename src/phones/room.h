#pragma once

// The phones in the room: who sits where, how fast each may send, and what each message does. Knows no
// network: the server hands it each connection's text with the time, and carries out what it answers.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "phones/messages.h"
#include "phones/taps.h"

namespace qf::phones {

// A phone may send this many messages at once, then this many a second.
inline constexpr int kBurst = 20;
inline constexpr int kPerSecond = 10;
// A phone that keeps sending past its rate this many times is cut off.
inline constexpr int kFloodLimit = 50;

// Close codes and reasons the page shows.
struct Closing {
    int code = 0;
    std::string_view reason;
};
inline constexpr Closing kNoRoomCode{4001, "No room code: scan the code on the board again."};
inline constexpr Closing kWrongRoomCode{4002, "Wrong room code: scan the code on the board again."};
inline constexpr Closing kWrongOrigin{4003, "This page was not opened from the game's own address."};
inline constexpr Closing kFlooded{4008, "Too many messages: this phone was cut off."};
inline constexpr Closing kSeatRetaken{4009, "Your seat was taken back by its phone."};
inline constexpr Closing kSeatFreed{4010, "The host freed your seat."};
inline constexpr Closing kGameEnded{1001, "The game has ended."};

// Tokens refilled on a clock passed in, so that tests run on a virtual one.
class RateLimit {
public:
    RateLimit(int burst, int per_second) : burst_(burst), per_second_(per_second), milli_tokens_(burst * 1000) {}
    // Whether a message sent at now_ms may pass.
    bool take(std::int64_t now_ms);

private:
    int burst_;
    int per_second_;
    std::int64_t milli_tokens_;
    std::optional<std::int64_t> last_;
};

// Room codes and seat secrets compared without an early exit.
[[nodiscard]] bool same_secret(std::string_view a, std::string_view b);

class Room {
public:
    using Id = std::uint64_t;
    // Makes a fresh secret of kSecretChars hex digits from a secure source.
    explicit Room(std::function<std::string()> make_secret);

    void open(Id id, std::int64_t now);
    // Its seat stays its phone's for the whole game, waiting for it to come back with its secret.
    void close(Id id, std::int64_t now);
    // The host frees the seat at the computer: anyone may take it now. The connection on it, if any, to close.
    std::optional<Id> free_seat(int player);

    // What a message does: one of these, which the server carries out.
    // Nothing: a message from a connection already gone, or one more too fast in a run already told.
    struct Ignored {};
    // The refusal's text goes back to the phone.
    struct Refused {
        std::string reply;
    };
    // The phone holds its seat; the reply gives it the seat's secret.
    struct Seated {
        std::string reply;
        // Its old connection, not yet noticed dead, loses the seat and is closed.
        std::optional<Id> retaken_from;
    };
    // A key or a line for the game, given as the keyboard would.
    struct ToGame {
        Delivery delivery;
    };
    // A plate's buzz key, judged by the buzz arbiter with the page's stamp of the touch if any.
    struct Buzzed {
        char key = 0;
        std::optional<std::int64_t> pressed;
    };
    // The OK of the open message box with this number.
    struct BoxOk {
        int box = 0;
    };
    // This connection is closed.
    struct Close {
        Closing why;
    };
    // A ClockReply is for the server's clock estimate of this phone.
    using Outcome = std::variant<Ignored, Refused, Seated, ClockReply, ToGame, Buzzed, BoxOk, Close>;
    Outcome receive(Id id, std::string_view text, const Moment& now, std::int64_t now_ms);

    // The player on this connection's seat, 0 for none.
    [[nodiscard]] int player_of(Id id) const;
    // The connection on player's seat.
    [[nodiscard]] std::optional<Id> holder(int player) const;
    // Owned by a phone, connected or away.
    [[nodiscard]] std::array<bool, 3> taken() const;
    // Owned by a phone that is not connected now.
    [[nodiscard]] bool away(int player) const;
    // A refusal decided outside the room (a time reply the clock estimate does not take): counted and
    // answered as the room's own.
    Outcome refuse(Refusal r);
    [[nodiscard]] int refused(Refusal r) const { return refused_[static_cast<std::size_t>(r)]; }
    [[nodiscard]] int refused_total() const;

private:
    struct Connection {
        int player = 0;
        RateLimit rate{kBurst, kPerSecond};
        int over_rate = 0;
        bool told_too_fast = false;
    };
    // A seat with a secret belongs to the phone that holds it, whether connected (holder) or not.
    struct SeatState {
        std::optional<Id> holder;
        std::string secret;
    };

    Outcome take_seat(Id id, Connection& c, const TakeSeat& take, const Moment& now);
    // The phone moves to another seat: the one it leaves is free for anyone.
    void leave_seat(Connection& c);

    std::function<std::string()> make_secret_;
    std::unordered_map<Id, Connection> connections_;
    std::array<SeatState, 3> seats_;
    std::array<int, kRefusalKinds> refused_{};
};

}  // namespace qf::phones
