#pragma once

// Everything players could notice of a game on the headless pump, and players who
// make every kind of move: two games told apart line by line.

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/headless_pump.h"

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

// Players who press what the moment calls for (and now and then a key that
// means nothing), type names and answers right or wrong, wait for stretches of
// every length, down to a single millisecond, and take their time over boxes.
class RandomPlayers {
public:
    explicit RandomPlayers(std::uint32_t seed) : rng_(seed) {}

    std::int64_t box_delay() { return pick(3) == 0 ? 0 : below(2500); }

    void step(HeadlessPump& pump) {
        const FrmGame& b = pump.board();
        if (pick(3) == 0) {
            const std::int64_t waits[] = {1, 4, 5, 10, below(10), below(100), below(1000), below(4000)};
            pump.advance(waits[pick(8)]);
            return;
        }
        if (pick(15) == 0) {
            pump.press(U"x 0Q9"[pick(5)]);
            return;
        }
        if (b.txtInput.has_focus()) {
            const char* names[] = {"", "Ann", "名 <i>", "Bob"};
            pump.type(names[pick(4)]);
            pump.enter();
        } else if (b.txtGAnswer.has_focus()) {
            pump.type(pick(2) == 0 ? b.strChoice1 : "To be or what");
            pump.enter();
        } else if (b.state_is(state::PNumber) || b.state_is(state::CTopic1) || b.state_is(state::Answer)) {
            pump.press(U"12341"[pick(5)]);
        } else {
            pump.press(U"qbp"[pick(3)]);
        }
    }

private:
    std::uint32_t pick(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
    std::int64_t below(std::uint32_t n) { return 1 + pick(n); }

    std::mt19937 rng_;
};

struct TracedGame {
    std::vector<std::string> trace;
    bool ended = false;
    std::uint64_t ticks = 0;
};

// A game of RandomPlayers from the seed, up to 4000 of their moves.
inline TracedGame play_traced(std::uint32_t seed, bool park_polls = true) {
    HeadlessPump pump(seed);
    pump.set_park_polls(park_polls);
    Trace trace(pump);
    RandomPlayers players(seed);
    pump.box_open_for = [&players](const Message&) { return players.box_delay(); };
    pump.start();
    for (int step = 0; step < 4000 && !pump.ended(); ++step) {
        players.step(pump);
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
