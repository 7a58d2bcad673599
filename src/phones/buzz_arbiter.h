#pragma once

// Between the buzzers and the game: a buzz is judged by the moment of its press, not of its arrival. The
// first buzz to arrive opens a hold window; it closes once every phone that has not buzzed in it has had
// time to deliver a press made before the earliest one held (as long as its lately measured delay), and at
// the latest kHoldCap after it opened. Then every held buzz goes to the game, earliest press first. With no
// phone that could still send an earlier press (no phones at all: keyboard-only play), a buzz goes through
// at once, in the same call.
//
// Only buzzes pass through here: topics, answers, typed lines and every other key go to the game as they
// arrive, untouched.
//
// The driver (the phone server with a single-shot timer, or a test on the virtual clock):
//   connect_phone / disconnect_phone / set_may_buzz  as phones come, take a seat and go;
//   phone_buzz / keyboard_buzz                       as buzzes arrive;
//   time_reply                                       as a phone answers a time request;
//   tick                                             when next_tick() comes; it sends the requests it returns.
// After any call it (re)arms its timer for next_tick().

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "phones/clock_estimator.h"
#include "phones/game_time.h"

namespace qf::phones {

struct Buzz {
    // None: the keyboard.
    std::optional<PhoneId> phone;
    // The board's key it becomes: q, b or p.
    char key = 0;
    GameTime arrived;
    // The press on the game's clock, corrected and held within what a real press could be.
    GameTime pressed;
    friend bool operator==(const Buzz&, const Buzz&) = default;
};

// A time request for the driver to send to a phone.
struct TimeRequest {
    PhoneId phone = 0;
    GameTime t0;
    friend bool operator==(const TimeRequest&, const TimeRequest&) = default;
};

class BuzzArbiter {
public:
    using Clock = std::function<GameTime()>;
    using Deliver = std::function<void(const Buzz&)>;

    // However slow a link, the game waits no longer than this for it.
    static constexpr Micros kHoldCap{150'000};
    // Slack beyond a phone's longest round trip before a press time counts as a lie.
    static constexpr Micros kClampTolerance{5'000};

    BuzzArbiter(Clock clock, Deliver deliver) : clock_(std::move(clock)), deliver_(std::move(deliver)) {}

    // A new connection; its clock exchanges start with the next tick. A phone counts for the window once
    // it has an estimate, and only while it may buzz (it holds a seat in play: the default).
    ClockEstimator& connect_phone(PhoneId phone);
    void disconnect_phone(PhoneId phone);
    void set_may_buzz(PhoneId phone, bool may_buzz);
    [[nodiscard]] const ClockEstimator* phone_clock(PhoneId phone) const;
    [[nodiscard]] std::size_t phones() const { return phones_.size(); }

    // The answer to a time request; false when it is refused (an unknown phone or stamp, times that run
    // backwards).
    bool time_reply(PhoneId phone, GameTime t0, PhoneTime t1, PhoneTime t2);

    // A buzz from a phone, stamped with the phone's clock at the touch. False for an unknown phone. Before
    // its first estimate, a phone's press counts as its arrival.
    bool phone_buzz(PhoneId phone, char key, PhoneTime pressed);
    // A buzz from the keyboard, its event time already on the game's clock (EventTimeMapper).
    void keyboard_buzz(char key, GameTime pressed);

    // Delivers the held buzzes if their window has closed; returns the time requests due now.
    [[nodiscard]] std::vector<TimeRequest> tick();
    // When tick() has something to do: the window's close, or the next time request; none when idle.
    [[nodiscard]] std::optional<GameTime> next_tick() const;
    // When the open window closes; none when no buzz is held.
    [[nodiscard]] std::optional<GameTime> window_closes() const;

private:
    struct Phone {
        ClockEstimator clock;
        bool may_buzz = true;
    };

    void hold(Buzz buzz);
    void settle(GameTime now);

    Clock clock_;
    Deliver deliver_;
    std::map<PhoneId, Phone> phones_;
    std::vector<Buzz> held_;
};

}  // namespace qf::phones
