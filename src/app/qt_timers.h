#pragma once

// The game's timers on Qt's monotonic clock, by the schedule the headless pump
// keeps on its virtual one: switching a timer on from off starts its period
// now, switching on one that is on changes nothing, writing the interval of a
// running timer restarts its period, and a poll whose tick changed nothing is
// parked until the next event. Every tick goes in through the binding's door.

#include <QTimer>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/game.h"
#include "ui/controls.h"

namespace qf {

class QtBinding;

class QtTimers {
public:
    QtTimers(Game& game, QtBinding& binding);

    // A timer of the game, running from now if it is on.
    void add(Timer& timer);
    // Keeps the timer's QTimer in step with its switch and interval.
    void changed(Timer& timer);
    // After any event the polls tick again: at once, then at their own interval while they change things.
    void wake_polls();
    // The end: no tick comes after it.
    void stop_all();
    // Test hook: every timer runs this many times faster (1 ms at the least), so
    // that tests of the real program reach the final round in seconds.
    void set_test_speed(int factor);

private:
    struct View {
        std::unique_ptr<QTimer> timer;
        std::uint32_t generation = 0;
        // A poll whose last tick changed nothing: stopped until the next event.
        bool parked = false;
    };

    [[nodiscard]] int real_interval(const Timer& timer) const;
    // A poll's tick: it parks when it changed nothing.
    void tick_poll(Timer& timer, View& view);

    Game& game_;
    QtBinding& binding_;
    std::unordered_map<const Timer*, View> views_;
    int test_speed_ = 1;
    bool any_parked_ = false;
};

}  // namespace qf
