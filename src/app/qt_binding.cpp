/*
 * Keeps Qt windows and widgets in step with the game's two screens through the ControlObserver
 * callbacks. A screen's window is made when the screen is first shown, and a control's widget when
 * the control is first visible on a shown screen; widgets are stacked in table order. Every input
 * reaches the game through run_event, which refuses it after end() or while a box is counted open,
 * catches ProgramEnded, and then puts the keyboard focus on the visible window's focus box.
 * begin_modal and end_modal bracket message boxes, and end_modal gives back the focus and the
 * got-focus handlers the box held back.
 */
#include "app/qt_binding.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <utility>

#include "app/accessibility.h"
#include "app/qt_style.h"

namespace qf {

// add_screen runs for frmGame first, so frmGame takes screens_[0], the one view whose window is
// always made here.
QtBinding::QtBinding(Game& game) : game_(game), icon_(flag_icon()), timers_(game, *this) {
    install_accessibility();
    QApplication::setWindowIcon(icon_);
    add_screen(game.frmGame);
    add_screen(game.frmBlack);
    // The start-up screen's window is needed for the first frame; the interstitial's waits for its first showing,
    // unless the game it mirrors is already under way.
    for (auto& v : screens_) {
        // screens_[0] gets a window even while its screen is hidden; the screen_changed call in
        // make_window shows it only if the screen is visible.
        if (&v == &screens_[0] || v.screen->visible()) {
            make_window(v);
        }
    }
}

// Detaches from each screen, so no later change is reported to a destroyed binding.
QtBinding::~QtBinding() {
    for (auto& v : screens_) {
        if (v.screen != nullptr) {
            v.screen->set_observer(nullptr);
        }
    }
}

void QtBinding::add_screen(Screen& screen) {
    ScreenView& v = screens_[screen_count_++];
    v.screen = &screen;
    // back is the colour the window was last painted with; screen_changed repaints only when the
    // screen's colour differs from it.
    v.back = screen.back_color();
    for (Timer* timer : screen.timers()) {
        timers_.add(*timer);
    }
    screen.set_observer(this);
}

void QtBinding::make_window(ScreenView& v) {
    if (v.window) {
        return;
    }
    Screen& screen = *v.screen;
    v.window = std::make_unique<ScreenWindow>(screen, *this);
    v.window->setWindowIcon(icon_);
    if (const QScreen* display = QGuiApplication::primaryScreen()) {
        v.window->move(display->availableGeometry().center() - v.window->rect().center());
    }
    screen_changed(screen);
}

void QtBinding::make_label(Label& label) {
    auto* w = new LabelWidget(label, window(label.screen()));
    labels_.emplace(&label, w);
    // Labels A, B, C with only C made: making B finds C and stacks B under it. With no later
    // widget, the new one stays on top as the newest child.
    if (QWidget* above = made_after(label.screen(), &label, nullptr)) {
        w->stackUnder(above);
    }
    w->sync(metrics_);
}

void QtBinding::make_text_box(TextBox& box) {
    auto* w = new TextBoxWidget(box, *this, window(box.screen()));
    text_boxes_.emplace(&box, w);
    if (QWidget* above = made_after(box.screen(), nullptr, &box)) {
        w->stackUnder(above);
    }
    w->sync();
}

void QtBinding::make_shown_widgets(Screen& screen) {
    for (Label* label : screen.labels()) {
        if (label->visible() && widget(*label) == nullptr) {
            make_label(*label);
        }
    }
    for (TextBox* box : screen.text_boxes()) {
        if (box->visible() && widget(*box) == nullptr) {
            make_text_box(*box);
        }
    }
}

QWidget* QtBinding::made_after(const Screen& screen, const Label* label, const TextBox* box) const {
    bool past = false;
    if (label != nullptr) {
        for (const Label* l : screen.labels()) {
            if (past && widget(*l) != nullptr) {
                return widget(*l);
            }
            past = past || l == label;
        }
    }
    // Every text box lies above every label.
    past = box == nullptr;
    for (const TextBox* b : screen.text_boxes()) {
        if (past && widget(*b) != nullptr) {
            return widget(*b);
        }
        past = past || b == box;
    }
    return nullptr;
}

QtBinding::ScreenView& QtBinding::view(const Screen& screen) {
    for (auto& v : screens_) {
        if (v.screen == &screen) {
            return v;
        }
    }
    // A screen not found falls back to screens_[0].
    return screens_[0];
}

bool QtBinding::offer_buzz_key(const Screen& screen, char16_t key, quint64 event_time) {
    // Only buzz keys typed on the game screen are offered, and only while the door is open;
    // otherwise the key takes its usual path.
    if (!buzz_key || &screen != &game_.frmGame || FrmGame::buzzer(key) == 0 || ended_ || modal_open()) {
        return false;
    }
    return buzz_key(key, event_time);
}

void QtBinding::deliver(const std::function<void()>& call) {
    if (call && run_event(call)) {
        timers_.wake_polls();
    }
}

bool QtBinding::run_event(const std::function<void()>& event) {
    if (ended_ || modal_open()) {
        return false;
    }
    // delivering_ counts nested events; only the outermost one settles the focus.
    ++delivering_;
    try {
        event();
    } catch (const ProgramEnded&) {
        end();
    }
    --delivering_;
    // Most events change nothing that moves the focus: skip the work then.
    if (delivering_ == 0 && focus_due_) {
        // activate_due_ is read and cleared in one step, so a showing raises its window once.
        sync_focus(std::exchange(activate_due_, false));
    }
    if (after_event) {
        after_event();
    }
    return true;
}

void QtBinding::end_from_outside() {
    if (ended_) {
        return;
    }
    end();
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->hide();
    }
    game_.platform.end_program();
}

bool QtBinding::is_screen_window(WId id) const {
    for (const auto& v : screens_) {
        if (v.window && v.window->internalWinId() == id) {
            return true;
        }
    }
    return false;
}

void QtBinding::end() {
    ended_ = true;
    timers_.stop_all();
    for (auto& v : screens_) {
        if (v.window) {
            v.window->hide();
        }
    }
}

void QtBinding::begin_modal(QMessageBox* box) {
    // Boxes may nest; only the end_modal that brings the count back to 0 returns the keyboard.
    ++modal_open_;
    if (box != nullptr) {
        open_box_ = box;
        // Numbers only grow, so a press_box_ok meant for a box that has closed never reaches a
        // newer one.
        ++box_number_;
    }
}

void QtBinding::press_box_ok(int n) {
    if (open_box_ == nullptr || n != box_number_) {
        return;
    }
    // Not inside the caller's signal: the box's own loop returns to the game once this has run.
    QTimer::singleShot(0, open_box_.data(), [this, n] {
        // Checked again when the timer fires: the box may have closed or another opened meanwhile,
        // and the QPointer reads null once the box is destroyed.
        if (open_box_ != nullptr && n == box_number_ && !ended_) {
            if (QPushButton* ok = open_box_->defaultButton()) {
                ok->click();
            }
        }
    });
}

void QtBinding::end_modal() {
    open_box_ = nullptr;
    if (--modal_open_ > 0 || ended_) {
        return;
    }
    // The box took the keyboard; without a window manager nothing gives it back.
    sync_focus(true);
    for (auto& v : screens_) {
        // deliver_got_focus drops a delivery while a box is open; those still due are queued again
        // now.
        if (v.got_focus_due) {
            queue_got_focus(v);
        }
    }
    timers_.wake_polls();
}

ScreenWindow* QtBinding::visible_window() const {
    if (last_shown_ != nullptr && last_shown_->isVisible()) {
        return last_shown_;
    }
    for (const auto& v : screens_) {
        if (v.window && v.window->isVisible()) {
            return v.window.get();
        }
    }
    return nullptr;
}

ScreenWindow* QtBinding::window(const Screen& screen) const {
    for (const auto& v : screens_) {
        if (v.screen == &screen) {
            return v.window.get();
        }
    }
    return nullptr;
}

LabelWidget* QtBinding::made_widget(Label& label) {
    ScreenView& v = view(label.screen());
    if (!v.window) {
        make_window(v);
    }
    if (widget(label) == nullptr) {
        make_label(label);
    }
    return widget(label);
}

TextBoxWidget* QtBinding::made_widget(TextBox& box) {
    ScreenView& v = view(box.screen());
    if (!v.window) {
        make_window(v);
    }
    if (widget(box) == nullptr) {
        make_text_box(box);
    }
    return widget(box);
}

LabelWidget* QtBinding::widget(const Label& label) const {
    const auto it = labels_.find(&label);
    return it == labels_.end() ? nullptr : it->second;
}

TextBoxWidget* QtBinding::widget(const TextBox& box) const {
    const auto it = text_boxes_.find(&box);
    return it == text_boxes_.end() ? nullptr : it->second;
}

void QtBinding::label_changed(Label& label) {
    if (LabelWidget* w = widget(label)) {
        w->sync(metrics_);
    } else if (label.visible() && label.screen().visible() && window(label.screen()) != nullptr) {
        make_label(label);
    }
    if (trace_ != nullptr) {
        trace_->label_changed(label);
    }
}

void QtBinding::text_box_changed(TextBox& box) {
    if (TextBoxWidget* w = widget(box)) {
        w->sync();
    } else if (box.visible() && box.screen().visible() && window(box.screen()) != nullptr) {
        make_text_box(box);
    }
    focus_due_ = true;
    // Text typed into a box is an event of its own.
    if (delivering_ == 0) {
        timers_.wake_polls();
    }
}

void QtBinding::timer_changed(Timer& timer) { timers_.changed(timer); }

void QtBinding::screen_changed(Screen& screen) {
    focus_due_ = true;
    ScreenView& v = view(screen);
    if (!v.window) {
        if (!screen.visible() || ended_) {
            return;
        }
        // Makes the window, which comes back here to show it.
        make_window(v);
        return;
    }
    ScreenWindow* w = v.window.get();
    if (v.back != screen.back_color()) {
        v.back = screen.back_color();
        w->update();
    }
    if (screen.visible() && !w->isVisible() && !ended_) {
        if (trace_ != nullptr) {
            trace_->tell("show", screen.name());
        }
        make_shown_widgets(screen);
        w->show();
        last_shown_ = w;
        activate_due_ = true;
        // Each showing delivers on_got_focus at most once, queued to run after the current event
        // rather than inside it.
        v.got_focus_due = static_cast<bool>(screen.on_got_focus);
        if (v.got_focus_due) {
            queue_got_focus(v);
        }
    } else if (!screen.visible() && w->isVisible()) {
        if (trace_ != nullptr) {
            trace_->tell("hide", screen.name());
        }
        w->hide();
        v.got_focus_due = false;
    }
    if (delivering_ == 0) {
        sync_focus(std::exchange(activate_due_, false));
    }
}

void QtBinding::queue_got_focus(ScreenView& v) {
    // The window is the timer's context, so the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, v.window.get(), [this, screen = v.screen] { deliver_got_focus(*screen); });
}

void QtBinding::deliver_got_focus(Screen& screen) {
    ScreenView& v = view(screen);
    // A box opened in the meantime: end_modal queues this again.
    if (!v.got_focus_due || !screen.visible() || modal_open()) {
        return;
    }
    v.got_focus_due = false;
    deliver(screen.on_got_focus);
}

void QtBinding::sync_focus(bool activate) {
    focus_due_ = false;
    ScreenWindow* w = visible_window();
    if (w == nullptr || ended_) {
        return;
    }
    if (activate) {
        w->raise();
        w->activateWindow();
    }
    QWidget* target = w;
    // The model's focus box takes the keyboard only when its widget exists and is visible;
    // otherwise the window itself does.
    if (TextBox* box = w->screen().focus(); box != nullptr && widget(*box) != nullptr && widget(*box)->isVisible()) {
        target = widget(*box);
    }
    if (w->focusWidget() != target) {
        target->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace qf
