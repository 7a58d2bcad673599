/*
 * Tracks phone connections and the three seats, turning each incoming text into an outcome for the
 * caller. receive rate-limits the connection and decodes the text, then sends seat takings to
 * take_seat, clock replies straight out, and everything else through decide, counting each refusal
 * by kind. A seat holds a secret and the connection holding it, if any: close keeps the secret so
 * the phone can return with it, while leave_seat and free_seat wipe both.
 */
#include "phones/room.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace qf::phones {

// Token bucket in thousandths of a token. Each elapsed millisecond adds per_second_ thousandths,
// capped at burst_ whole tokens, and a message costs 1000; with per_second_ 5, 400 ms refills
// 2000, which is two messages. A clock that goes backwards adds nothing and leaves last_ as it
// was.
bool RateLimit::take(std::int64_t now_ms) {
    if (last_ && now_ms > *last_) {
        milli_tokens_ = std::min<std::int64_t>(burst_ * 1000, milli_tokens_ + (now_ms - *last_) * per_second_);
    }
    if (!last_ || now_ms > *last_) {
        last_ = now_ms;
    }
    if (milli_tokens_ < 1000) {
        return false;
    }
    milli_tokens_ -= 1000;
    return true;
}

// Every byte is compared whatever mismatches came before, so the time taken depends only on the
// length.
bool same_secret(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return diff == 0;
}

Room::Room(std::function<std::string()> make_secret) : make_secret_(std::move(make_secret)) {}

// A second open of the same id keeps the existing connection.
void Room::open(Id id, std::int64_t) { connections_.try_emplace(id); }

// Only the holder is dropped and the secret stays, so away() reports the seat and the same phone
// can retake it.
void Room::close(Id id, std::int64_t) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) {
        return;
    }
    if (const int player = it->second.player; player != 0) {
        seats_[static_cast<std::size_t>(player - 1)].holder.reset();
    }
    connections_.erase(it);
}

void Room::leave_seat(Connection& c) {
    if (c.player != 0) {
        seats_[static_cast<std::size_t>(c.player - 1)] = SeatState{};
        c.player = 0;
    }
}

// Wipes the seat and unseats its holder, returning that holder's id; a number outside 1 to 3
// returns nothing.
std::optional<Room::Id> Room::free_seat(int player) {
    if (player < 1 || player > 3) {
        return std::nullopt;
    }
    SeatState& seat = seats_[static_cast<std::size_t>(player - 1)];
    const std::optional<Id> holder = seat.holder;
    if (holder) {
        if (const auto it = connections_.find(*holder); it != connections_.end()) {
            it->second.player = 0;
        }
    }
    seat = SeatState{};
    return holder;
}

bool Room::away(int player) const {
    return player >= 1 && player <= 3 && !seats_[static_cast<std::size_t>(player - 1)].secret.empty() &&
           !seats_[static_cast<std::size_t>(player - 1)].holder;
}

int Room::player_of(Id id) const {
    const auto it = connections_.find(id);
    return it == connections_.end() ? 0 : it->second.player;
}

std::optional<Room::Id> Room::holder(int player) const {
    return player >= 1 && player <= 3 ? seats_[static_cast<std::size_t>(player - 1)].holder : std::nullopt;
}

std::array<bool, 3> Room::taken() const {
    return {!seats_[0].secret.empty(), !seats_[1].secret.empty(), !seats_[2].secret.empty()};
}

int Room::refused_total() const { return std::accumulate(refused_.begin(), refused_.end(), 0); }

Room::Outcome Room::refuse(Refusal r) {
    ++refused_[static_cast<std::size_t>(r)];
    return Refused{encode_refused(r)};
}

Room::Outcome Room::receive(Id id, std::string_view text, const Moment& now, std::int64_t now_ms) {
    const auto it = connections_.find(id);
    if (it == connections_.end()) {
        return Ignored{};
    }
    Connection& c = it->second;
    // over_rate counts rate refusals on this connection, and reaching kFloodLimit closes it with
    // kFlooded.
    if (!c.rate.take(now_ms)) {
        ++refused_[static_cast<std::size_t>(Refusal::TooFast)];
        if (++c.over_rate >= kFloodLimit) {
            return Close{kFlooded};
        }
        // Told once per run of refusals: a flood is not answered message for message.
        if (!std::exchange(c.told_too_fast, true)) {
            return Refused{encode_refused(Refusal::TooFast)};
        }
        return Ignored{};
    }
    // A message within the rate re-arms the single TooFast reply for the next run.
    c.told_too_fast = false;
    const auto request = decode(text);
    if (const auto* r = std::get_if<Refusal>(&request)) {
        return refuse(*r);
    }
    const Request& tap = std::get<Request>(request);
    if (const auto* take = std::get_if<TakeSeat>(&tap)) {
        return take_seat(id, c, *take, now);
    }
    if (const auto* clock = std::get_if<ClockReply>(&tap)) {
        // Seated or not, a phone's clock is measured from its first moment on.
        return *clock;
    }
    // Other requests depend on this connection's seat and the game's moment; decide yields a
    // refusal or a delivery.
    auto decided = decide(tap, c.player, now);
    if (const auto* r = std::get_if<Refusal>(&decided)) {
        return refuse(*r);
    }
    Delivery delivery = std::get<Delivery>(std::move(decided));
    // A delivery naming a box goes out as that box's OK rather than as keys.
    if (delivery.box != 0) {
        return BoxOk{delivery.box};
    }
    if (const auto* buzz = std::get_if<BuzzTap>(&tap)) {
        return Buzzed{static_cast<char>(delivery.key), buzz->pressed};
    }
    return ToGame{std::move(delivery)};
}

Room::Outcome Room::take_seat(Id id, Connection& c, const TakeSeat& take, const Moment& now) {
    if (!plate_in_play(take.player, now.board.intPlayers)) {
        return refuse(Refusal::NotInPlay);
    }
    SeatState& seat = seats_[static_cast<std::size_t>(take.player - 1)];
    // The same connection asking again gets its seat and secret re-sent, and nothing is taken from
    // anyone.
    if (seat.holder == id) {
        return Seated{encode_seated(take.player, seat.secret), std::nullopt};
    }
    // A seat with a secret yields only to the matching secret, and a seat without one is open to
    // any phone.
    const bool returning = !seat.secret.empty() && same_secret(take.secret, seat.secret);
    if (!returning && !seat.secret.empty()) {
        return refuse(Refusal::SeatTaken);
    }
    Seated out;
    // A phone that returns before its old connection was noticed dead takes the seat from it.
    if (seat.holder) {
        out.retaken_from = seat.holder;
        if (const auto held = connections_.find(*seat.holder); held != connections_.end()) {
            held->second.player = 0;
        }
        seat.holder.reset();
    }
    // The seat this connection held before is wiped, secret included: moving from left to right
    // frees left for anyone.
    leave_seat(c);
    // A returning phone keeps its old secret, and a first taking gets a fresh one.
    if (!returning) {
        seat.secret = make_secret_();
    }
    seat.holder = id;
    c.player = take.player;
    out.reply = encode_seated(take.player, seat.secret);
    return out;
}

}  // namespace qf::phones
