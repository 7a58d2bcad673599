#include "phones/buzz_arbiter.h"

#include <algorithm>

namespace qf::phones {

ClockEstimator& BuzzArbiter::connect_phone(PhoneId phone) {
    phones_.insert_or_assign(phone, Phone{ClockEstimator(clock_()), true});
    return phones_.at(phone).clock;
}

void BuzzArbiter::disconnect_phone(PhoneId phone) {
    phones_.erase(phone);
    // A buzz already held stays: the press arrived whole, and the player's plate is still in play.
    settle(clock_());
}

void BuzzArbiter::set_may_buzz(PhoneId phone, bool may_buzz) {
    if (const auto it = phones_.find(phone); it != phones_.end()) {
        it->second.may_buzz = may_buzz;
        settle(clock_());
    }
}

const ClockEstimator* BuzzArbiter::phone_clock(PhoneId phone) const {
    const auto it = phones_.find(phone);
    return it == phones_.end() ? nullptr : &it->second.clock;
}

bool BuzzArbiter::time_reply(PhoneId phone, GameTime t0, PhoneTime t1, PhoneTime t2) {
    const auto it = phones_.find(phone);
    if (it == phones_.end()) {
        return false;
    }
    const GameTime now = clock_();
    const bool taken = it->second.clock.add_reply(t0, t1, t2, now) == ClockEstimator::Reply::Taken;
    settle(now);
    return taken;
}

bool BuzzArbiter::phone_buzz(PhoneId phone, char key, PhoneTime pressed) {
    const auto it = phones_.find(phone);
    if (it == phones_.end()) {
        return false;
    }
    const GameTime now = clock_();
    const ClockEstimator& clock = it->second.clock;
    GameTime at = now;
    if (clock.has_estimate()) {
        // No real press is older than its arrival less the round trip: an earlier claim is a lying clock.
        at = std::clamp(clock.to_game_time(pressed), now - clock.longest_round_trip() - kClampTolerance, now);
    }
    hold({phone, key, now, at});
    return true;
}

void BuzzArbiter::keyboard_buzz(char key, GameTime pressed) {
    const GameTime now = clock_();
    hold({std::nullopt, key, now, std::clamp(pressed, now - kHoldCap, now)});
}

void BuzzArbiter::hold(Buzz buzz) {
    held_.push_back(buzz);
    settle(buzz.arrived);
}

std::optional<GameTime> BuzzArbiter::window_closes() const {
    if (held_.empty()) {
        return std::nullopt;
    }
    const GameTime opened = held_.front().arrived;
    GameTime earliest = held_.front().pressed;
    for (const Buzz& b : held_) {
        earliest = std::min(earliest, b.pressed);
    }
    // A phone that already buzzed in this window has sent its earlier presses before: its link keeps order.
    std::optional<Micros> reach;
    for (const auto& [id, phone] : phones_) {
        const bool buzzed = std::any_of(held_.begin(), held_.end(), [&](const Buzz& b) { return b.phone == id; });
        if (phone.may_buzz && phone.clock.has_estimate() && !buzzed) {
            reach = std::max(reach.value_or(Micros{0}), phone.clock.reach());
        }
    }
    if (!reach) {
        return opened;
    }
    return std::clamp(earliest + *reach, opened, opened + kHoldCap);
}

void BuzzArbiter::settle(GameTime now) {
    const auto closes = window_closes();
    if (!closes || *closes > now) {
        return;
    }
    std::vector<Buzz> judged;
    judged.swap(held_);
    // Every held buzz goes on, earliest press first, the game dropping those it would drop from the keyboard:
    // in the final round a later buzz still counts (and a wrong early one must not hide a right later one).
    std::stable_sort(judged.begin(), judged.end(), [](const Buzz& a, const Buzz& b) { return a.pressed < b.pressed; });
    for (const Buzz& b : judged) {
        deliver_(b);
    }
}

std::vector<TimeRequest> BuzzArbiter::tick() {
    const GameTime now = clock_();
    settle(now);
    std::vector<TimeRequest> due;
    for (auto& [id, phone] : phones_) {
        if (phone.clock.next_exchange_due() <= now) {
            due.push_back({id, phone.clock.start_exchange(now)});
        }
    }
    return due;
}

std::optional<GameTime> BuzzArbiter::next_tick() const {
    std::optional<GameTime> next = window_closes();
    for (const auto& [id, phone] : phones_) {
        const GameTime due = phone.clock.next_exchange_due();
        next = next ? std::min(*next, due) : due;
    }
    return next;
}

}  // namespace qf::phones
