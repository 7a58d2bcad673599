#include "app/qt_timers.h"

#include <algorithm>

#include "app/qt_binding.h"

namespace qf {

QtTimers::QtTimers(Game& game, QtBinding& binding) : game_(game), binding_(binding) {}

void QtTimers::add(Timer& timer) {
    View& v = views_[&timer];
    v.timer = std::make_unique<QTimer>();
    v.timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(v.timer.get(), &QTimer::timeout, [this, t = &timer, &v] {
        if (!t->running()) {
            return;
        }
        if (t->poll()) {
            tick_poll(*t, v);
        } else {
            binding_.deliver(t->on_tick);
        }
    });
    v.generation = timer.generation();
    if (timer.running()) {
        v.timer->start(real_interval(timer));
    }
}

void QtTimers::changed(Timer& timer) {
    View& v = views_.at(&timer);
    v.parked = false;
    if (!timer.running()) {
        v.timer->stop();
    } else if (!v.timer->isActive() || v.generation != timer.generation()) {
        // Switched on from off, or its interval written: the period starts now.
        v.timer->start(real_interval(timer));
    }
    v.generation = timer.generation();
}

void QtTimers::tick_poll(Timer& timer, View& view) {
    // Behind a message box no tick reaches the game; closing the box wakes the polls.
    bool changed = false;
    binding_.run_event([&] { changed = game_.tick_poll(timer); });
    if (binding_.ended()) {
        return;
    }
    if (changed) {
        // Back on its own interval after the first tick of a waking.
        if (view.timer->interval() != real_interval(timer)) {
            view.timer->start(real_interval(timer));
        }
        wake_polls();
    } else {
        view.timer->stop();
        view.parked = true;
        any_parked_ = true;
    }
}

void QtTimers::wake_polls() {
    if (!any_parked_ || binding_.ended()) {
        return;
    }
    any_parked_ = false;
    for (auto& [timer, view] : views_) {
        if (view.parked) {
            view.parked = false;
            // The first tick comes as soon as the loop is free: in the same wakeup as the event, not one more.
            if (timer->running()) {
                view.timer->start(0);
            }
        }
    }
}

void QtTimers::stop_all() {
    for (auto& [timer, view] : views_) {
        view.timer->stop();
    }
}

int QtTimers::real_interval(const Timer& timer) const { return std::max(1, timer.interval() / test_speed_); }

void QtTimers::set_test_speed(int factor) {
    test_speed_ = std::max(1, factor);
    for (auto& [timer, view] : views_) {
        if (view.timer->isActive()) {
            view.timer->start(real_interval(*timer));
        }
    }
}

}  // namespace qf
