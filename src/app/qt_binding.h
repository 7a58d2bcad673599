#pragma once

// Mirrors the game's two screens in Qt windows and widgets, keeps the keyboard
// focus where the game has it, and holds the one door every input comes in by:
// keys (app/qt_widgets.h), the timers (app/qt_timers.h), and any input added
// beside them, which takes a QtBinding& and calls deliver().

#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "app/qt_keys.h"
#include "app/qt_timers.h"
#include "app/qt_trace.h"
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
    // After an event the parked polls tick again.
    void deliver(const std::function<void()>& call);

    [[nodiscard]] bool ended() const { return ended_; }
    // No handler runs after this and nothing is shown.
    void end();
    // The player or the system ends the program from outside the game, at any
    // moment: an open box closes and the handler that opened it goes no further.
    void end_from_outside();

    // Around a message box: the game is held while it is open and gets the keyboard back after. A box given
    // here is numbered, counting from 1, and may be closed by press_box_ok.
    void begin_modal(QMessageBox* box = nullptr);
    void end_modal();
    [[nodiscard]] bool modal_open() const { return modal_open_ > 0; }
    // The number of the message box open now, 0 while none is.
    [[nodiscard]] int open_box() const { return open_box_ != nullptr ? box_number_ : 0; }
    // Presses the OK of box number n, as Enter would, once the events of this turn of the loop are done;
    // nothing if that box has closed by then.
    void press_box_ok(int n);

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

    // Measuring hook (main sets it up): told of the board's changes and of every screen shown or hidden.
    void set_trace(QtTrace* trace) { trace_ = trace; }
    [[nodiscard]] QtTrace* trace() const { return trace_; }
    // Test hook: see QtTimers::set_test_speed.
    void set_test_speed(int factor) { timers_.set_test_speed(factor); }
    // Another input that follows the board (the phones) is told after every event that reached the game,
    // and of every message box opened (its text) and closed (empty).
    std::function<void()> after_event;
    std::function<void(std::string_view box_text)> box_changed;
    // The key path's one detour: a buzz key (q, b, p) bound for the board's key handler is offered here with
    // its event time (the windowing system's milliseconds). True: taken, to come back through deliver() once
    // judged against the phones' buzzes; false, or unset (no phones), it goes in at once as ever.
    std::function<bool(char16_t key, quint64 event_time)> buzz_key;
    // Whether a key typed on this screen was taken by buzz_key.
    bool offer_buzz_key(const Screen& screen, char16_t key, quint64 event_time);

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
    friend class QtTimers;

    // The guard every event passes, a delivered one or a poll's tick: false when the door is shut;
    // an end thrown by a handler is caught here, and the focus is put right after.
    bool run_event(const std::function<void()>& event);

    // A screen's timers and model; its window comes with make_window.
    void add_screen(Screen& screen);
    void make_window(ScreenView& view);
    // Start-up makes only what the first frame shows: a control's widget is made when the control is first
    // shown on a shown screen (the first text box alone costs more than the rest of the board).
    void make_label(Label& label);
    void make_text_box(TextBox& box);
    void make_shown_widgets(Screen& screen);
    // The first widget made for a control the table lists after this one: the new widget goes under it, so
    // widgets stack in table order, text boxes above all labels.
    [[nodiscard]] QWidget* made_after(const Screen& screen, const Label* label, const TextBox* box) const;
    ScreenView& view(const Screen& screen);
    void queue_got_focus(ScreenView& view);
    void deliver_got_focus(Screen& screen);
    // The visible window holds the keyboard: its model focus box, else itself.
    void sync_focus(bool activate);

    Game& game_;
    QIcon icon_;
    ScreenView screens_[2];
    int screen_count_ = 0;
    std::unordered_map<const Label*, LabelWidget*> labels_;
    std::unordered_map<const TextBox*, TextBoxWidget*> text_boxes_;
    QtTimers timers_;
    QtTrace* trace_ = nullptr;
    QtTextMetrics metrics_;
    KeyRepeats key_repeats_;
    ScreenWindow* last_shown_ = nullptr;
    bool ended_ = false;
    int modal_open_ = 0;
    QPointer<QMessageBox> open_box_;
    int box_number_ = 0;
    int delivering_ = 0;
    bool activate_due_ = false;
    // A screen or text box changed since the keyboard focus was last put right.
    bool focus_due_ = true;
};

}  // namespace qf
