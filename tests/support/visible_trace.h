#pragma once

// Everything players could notice of a game on the headless pump, games of people
// who make every kind of move, and two games told apart line by line.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "headless/headless_pump.h"
#include "support/random_player.h"

namespace qf::testing {

// Everything a player could notice, each with its virtual time: every write
// to a label, text box or screen as it leaves the control, timers switched,
// message boxes and beeps.
class Trace final : private ControlObserver {
public:
    explicit Trace(HeadlessPump& pump) : pump_(pump) {
        pump.watch(this);
        pump.on_message = [this](const Message& m) { add("box " + m.title + ": " + m.text); };
        pump.on_beep = [this] { add("beep"); };
    }

    std::vector<std::string> lines;

private:
    void add(std::string what) { lines.push_back(std::to_string(pump_.now()) + " " + what); }

    void label_changed(Label& l) override {
        char geometry[96];
        std::snprintf(geometry, sizeof geometry, " %s %d,%d %dx%d %06X/%06X", l.visible() ? "shown" : "hidden",
                      l.left(), l.top(), l.width(), l.height(), l.back_color(), l.fore_color());
        add(std::string(l.name()) + " '" + l.caption() + "'" + geometry);
    }
    void text_box_changed(TextBox& t) override {
        add(std::string(t.name()) + " '" + t.text() + "'" + (t.visible() ? " shown" : " hidden") +
            (t.enabled() ? " enabled " : " disabled ") + std::to_string(t.back_color()));
    }
    void timer_changed(Timer& t) override {
        add(std::string(t.name()) + (t.enabled() ? " on " : " off ") + std::to_string(t.interval()) + " #" +
            std::to_string(t.generation()));
    }
    void screen_changed(Screen& s) override {
        add(std::string(s.name()) + (s.visible() ? " shown " : " hidden ") + std::to_string(s.back_color()) +
            " focus " + (s.focus() != nullptr ? std::string(s.focus()->name()) : "screen"));
    }

    HeadlessPump& pump_;
};

struct TracedGame {
    std::vector<std::string> trace;
    bool ended = false;
    std::uint64_t ticks = 0;
};

// A game of people from the seed, up to 4000 of their moves: they press what the moment calls for (and
// now and then a key that means nothing), type names and answers right or wrong, wait for stretches of
// every length, down to a single millisecond, and take their time over boxes.
inline TracedGame play_traced(std::uint32_t seed, bool park_polls = true) {
    HeadlessPump pump(seed);
    pump.set_park_polls(park_polls);
    Trace trace(pump);
    pump.start();
    RandomPlayer players(pump, seed, kPeople);
    pump.box_open_for = [&players](const Message&) { return players.box_delay(); };
    for (int step = 0; step < 4000 && !pump.ended(); ++step) {
        players.act();
    }
    return {std::move(trace.lines), pump.ended(), pump.ticks_fired()};
}

// Empty when the traces are the same; otherwise the first line where they part, with the one before it.
inline std::string first_difference(const std::vector<std::string>& a, const std::vector<std::string>& b,
                                    const std::string& a_name, const std::string& b_name) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    if (i == a.size() && i == b.size()) {
        return "";
    }
    return "line " + std::to_string(i) + " of " + std::to_string(a.size()) + "\n  " + a_name + ": " +
           (i < a.size() ? a[i] : "(end)") + "\n  " + b_name + ": " + (i < b.size() ? b[i] : "(end)") +
           "\n  before: " + (i > 0 ? a[i - 1] : "(start)");
}

}  // namespace qf::testing
