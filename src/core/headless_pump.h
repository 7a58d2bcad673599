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

    [[nodiscard]] bool ended() const { return ended_; }
    [[nodiscard]] int beeps() const { return beeps_; }
    [[nodiscard]] std::uint64_t ticks_fired() const { return ticks_fired_; }

    // The screen that has the keyboard: the shown interstitial, else the board.
    [[nodiscard]] Screen* active_screen();

    // Platform
    void message_box(std::string_view text, std::string_view title) override;
    void beep() override { ++beeps_; }
    void end_program() override { ended_ = true; }
    void randomize() override {}
    float next_random() override;

private:
    struct Scheduled {
        Timer* timer;
        std::int64_t due;
        std::uint32_t generation;
        bool armed;
    };

    void label_changed(Label&) override {}
    void text_box_changed(TextBox&) override {}
    void timer_changed(Timer& timer) override;
    void screen_changed(Screen& screen) override;

    // Runs one event into the game; after it, a screen that was shown gets
    // its focus event.
    void deliver(const std::function<void()>& event);
    void deliver_key_down(TextBox& box, int key);

    std::unique_ptr<Game> game_;
    std::vector<Scheduled> schedule_;
    std::vector<Screen*> newly_shown_;
    std::int64_t now_ = 0;
    std::deque<float> scripted_;
    std::mt19937 random_;
    std::vector<Message> messages_;
    bool ended_ = false;
    bool in_box_ = false;
    int beeps_ = 0;
    std::uint64_t ticks_fired_ = 0;
};

}  // namespace qf
