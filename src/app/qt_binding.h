#pragma once

// Mirrors the game's two screens in Qt widgets and delivers every event into the game.

#include <QIcon>
#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>

#include "app/qt_keys.h"
#include "app/qt_widgets.h"
#include "core/game.h"
#include "ui/controls.h"

namespace qf {

class QtBinding final : public ControlObserver {
public:
    explicit QtBinding(Game& game);
    ~QtBinding();
    QtBinding(const QtBinding&) = delete;
    QtBinding& operator=(const QtBinding&) = delete;

    // The one door into the game: shut after the end and while a message box is open.
    void deliver(const std::function<void()>& call);

    [[nodiscard]] bool ended() const { return ended_; }
    // No handler runs after this and nothing is shown.
    void end();
    // The player or the system ends the program from outside the game, at any
    // moment: an open box closes and the handler that opened it goes no further.
    void end_from_outside();

    // Around a message box: the game is held while it is open and gets the keyboard back after.
    void begin_modal() { ++modal_open_; }
    void end_modal();
    [[nodiscard]] bool modal_open() const { return modal_open_ > 0; }

    // The window of the screen that is up, or nullptr.
    [[nodiscard]] ScreenWindow* visible_window() const;
    [[nodiscard]] ScreenWindow* window(const Screen& screen) const;
    [[nodiscard]] bool is_screen_window(WId id) const;
    [[nodiscard]] LabelWidget* widget(const Label& label) const;
    [[nodiscard]] TextBoxWidget* widget(const TextBox& box) const;
    // The control's widget, made now if it has none yet: tests look at controls before they are first shown.
    [[nodiscard]] LabelWidget* made_widget(Label& label);
    [[nodiscard]] TextBoxWidget* made_widget(TextBox& box);

    // Shared by all windows: a repeat's release and press may reach different widgets.
    [[nodiscard]] KeyRepeats& key_repeats() { return key_repeats_; }

    // Measuring hook: told of every state, question number and score written, every screen
    // shown or hidden, and every message box opened and closed.
    std::function<void(std::string_view event, std::string_view what)> trace;
    // Other inputs follow the board through this: told after every event that reached the game.
    std::function<void()> after_event;
    // Test hook: every timer runs this many times faster (1 ms at the least), so
    // that tests of the real program reach the final round in seconds.
    void set_test_speed(int factor);

    void label_changed(Label& label) override;
    void text_box_changed(TextBox& box) override;
    void timer_changed(Timer& timer) override;
    void screen_changed(Screen& screen) override;

private:
    struct ScreenView {
        Screen* screen;
        std::unique_ptr<ScreenWindow> window;
        // Set by each showing and cleared by its one got-focus delivery.
        bool got_focus_due = false;
        Color back = 0;
    };
    struct TimerView {
        std::unique_ptr<QTimer> timer;
        std::uint32_t generation = 0;
        // A poll whose last tick changed nothing: stopped until the next event.
        bool parked = false;
    };

    // A screen's timers and model; its window comes with make_window.
    void add_screen(Screen& screen);
    [[nodiscard]] int real_interval(const Timer& timer) const;
    void make_window(ScreenView& view);
    // Start-up makes only what the first frame shows: a control's widget is made when the control is first
    // shown on a shown screen (the first text box alone costs more than the rest of the board).
    void make_label(Label& label);
    void make_text_box(TextBox& box);
    void make_shown_widgets(Screen& screen);
    // The first widget made for a control the table lists after this one: the new widget goes under it, so
    // widgets stack in table order, text boxes above all labels.
    [[nodiscard]] QWidget* made_after(const Screen& screen, const Label* label, const TextBox* box) const;
    // A poll's tick: it parks when it changed nothing.
    void tick_poll(Timer& timer, TimerView& view);
    // After any event the polls tick again: at once, then at their own interval while they change things.
    void wake_polls();
    ScreenView& view(const Screen& screen);
    void queue_got_focus(ScreenView& view);
    void deliver_got_focus(Screen& screen);
    // The visible window holds the keyboard: its model focus box, else itself.
    void sync_focus(bool activate);

    // A label the trace follows: the event it is told as, and the caption told last.
    struct TracedLabel {
        std::string_view event;
        bool named;
        std::string caption;
    };

    Game& game_;
    QIcon icon_;
    ScreenView screens_[2];
    int screen_count_ = 0;
    std::unordered_map<const Label*, LabelWidget*> labels_;
    std::unordered_map<const TextBox*, TextBoxWidget*> text_boxes_;
    std::unordered_map<const Timer*, TimerView> timers_;
    std::unordered_map<const Label*, TracedLabel> traced_labels_;
    QtTextMetrics metrics_;
    KeyRepeats key_repeats_;
    ScreenWindow* last_shown_ = nullptr;
    bool ended_ = false;
    int modal_open_ = 0;
    int delivering_ = 0;
    int test_speed_ = 1;
    bool activate_due_ = false;
    bool any_parked_ = false;
    // A screen or text box changed since the keyboard focus was last put right.
    bool focus_due_ = true;
};

}  // namespace qf
