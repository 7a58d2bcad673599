#pragma once

// Drives a game without a toolkit: a virtual clock, scripted keys and typed
// text, message boxes answered at once and recorded, random numbers from a
// script or a seed. Tests and benchmarks play whole games through it.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/game.h"
#include "ui/controls.h"

namespace qf {

struct Message {
    std::string text;
    std::string title;
    friend bool operator==(const Message&, const Message&) = default;
};

class HeadlessPump final : public Platform, private ControlObserver {
public:
    explicit HeadlessPump(std::uint32_t seed = 1);
    ~HeadlessPump();
    HeadlessPump(const HeadlessPump&) = delete;
    HeadlessPump& operator=(const HeadlessPump&) = delete;

    // Creates the board (its load handler runs) and shows it at time 0.
    void start();

    [[nodiscard]] Game& game() { return *game_; }
    [[nodiscard]] FrmGame& board() { return game_->frmGame; }
    [[nodiscard]] FrmBlack& black() { return game_->frmBlack; }

    // Moves the clock on, firing every due tick in deadline order; ticks due
    // at the same moment fire in creation order (the board's timers as its
    // table lists them, then the interstitial's).
    void advance(std::int64_t ms);
    [[nodiscard]] std::int64_t now() const { return now_; }

    // Parked polls (the default): a poll tick that changes nothing parks its
    // poll until the next event (a key, typed text, another timer's tick, a
    // screen's focus, a box closing) or a poll tick that changes something;
    // then it ticks again on its own beat. Nothing the game shows differs.
    void set_park_polls(bool on);
    [[nodiscard]] bool park_polls() const { return park_polls_; }

    // A typed character, routed by focus: to the focused text box (its
    // key-down, then the character goes into the box; U'\b' takes the last one
    // out), else to the shown screen's key-press.
    void press(char32_t ch);
    // Each character of text, as press() does.
    void type(std::string_view text);
    void enter();
    void escape();
    // The player closes the board window.
    void close_board();

    // Random numbers come from this list first, then from the seeded source.
    void script_random(std::vector<float> numbers);
    [[nodiscard]] std::size_t scripted_left() const { return scripted_.size(); }

    [[nodiscard]] const std::vector<Message>& messages() const { return messages_; }
    // Called while a box is open, before the player closes it.
    std::function<void(const Message&)> on_message;
    // How long the player takes to close a box, in ms (none: at once). The clock
    // moves on meanwhile, and the ticks that fall due are lost, as they are
    // behind a real modal box; every timer keeps its beat.
    std::function<std::int64_t(const Message&)> box_open_for;

    // Told of every change the game makes to its controls and screens, after
    // the pump has taken it in.
    void watch(ControlObserver* watcher) { watcher_ = watcher; }
    std::function<void()> on_beep;

    [[nodiscard]] bool ended() const { return ended_; }
    [[nodiscard]] int beeps() const { return beeps_; }
    [[nodiscard]] std::uint64_t ticks_fired() const { return ticks_fired_; }

    // The screen that has the keyboard: the shown interstitial, else the board.
    [[nodiscard]] Screen* active_screen();

    // Platform
    void message_box(std::string_view text, std::string_view title) override;
    void beep() override;
    void end_program() override { ended_ = true; }
    void randomize() override {}
    float next_random() override;

private:
    struct Scheduled {
        Timer* timer;
        std::int64_t due;
        std::uint32_t generation;
        bool armed;
        bool parked = false;
    };

    void label_changed(Label& label) override;
    void text_box_changed(TextBox& box) override;
    void timer_changed(Timer& timer) override;
    void screen_changed(Screen& screen) override;
    // Keeps a timer's next tick in step with its switch and interval.
    void schedule(Timer& timer);

    // Runs one event into the game; after it, a screen that was shown gets
    // its focus event, and parked polls are due again.
    void deliver(const std::function<void()>& event, bool wakes_polls = true);
    void deliver_key_down(TextBox& box, int key);
    void fire(std::size_t index);
    // Parked polls are due again: a beat at the present moment counts as passed
    // for the polls before `passed_before` in tie order, and for all by default.
    void wake_polls(std::size_t passed_before = SIZE_MAX);
    // Moves s past every beat before t, and past t itself when it has passed.
    static void skip_beats(Scheduled& s, std::int64_t t, bool t_passed);

    std::unique_ptr<Game> game_;
    std::vector<Scheduled> schedule_;
    std::vector<Screen*> newly_shown_;
    std::int64_t now_ = 0;
    std::deque<float> scripted_;
    std::mt19937 random_;
    std::vector<Message> messages_;
    bool ended_ = false;
    bool in_box_ = false;
    bool park_polls_ = true;
    bool any_parked_ = false;
    int beeps_ = 0;
    ControlObserver* watcher_ = nullptr;
    std::uint64_t ticks_fired_ = 0;
};

}  // namespace qf
