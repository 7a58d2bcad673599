#include "app/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <chrono>

#include "app/qt_binding.h"
#include "app/qt_keys.h"
#include "app/qt_style.h"
#include "app/qt_text.h"
#include "core/game.h"

namespace qf {

namespace {

// Stands centred on the board, also where no window manager places it.
class CentredMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        // The box has its size for its text only once shown.
        QMessageBox::showEvent(event);
        if (const QWidget* board = parentWidget()) {
            QRect frame = frameGeometry();
            frame.moveCenter(board->frameGeometry().center());
            move(frame.topLeft());
        }
    }
};

// Drops repeats, so the Enter that gave a name and is still held does not close the box it opened.
class HeldKeyFilter final : public QObject {
public:
    explicit HeldKeyFilter(KeyRepeats& repeats) : repeats_(repeats) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            repeats_.released(static_cast<const QKeyEvent&>(*event));
        }
        return event->type() == QEvent::KeyPress && repeats_.is_repeat(static_cast<const QKeyEvent&>(*event));
    }

private:
    KeyRepeats& repeats_;
};

}  // namespace

void QtPlatform::message_box(std::string_view text, std::string_view title) {
    KeyRepeats own_repeats;
    HeldKeyFilter held_keys(binding_ != nullptr ? binding_->key_repeats() : own_repeats);
    CentredMessageBox box(binding_ != nullptr ? binding_->visible_window() : nullptr);
    box.setWindowTitle(to_qstring(title));
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(message_text(text));
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.installEventFilter(&held_keys);
    for (QAbstractButton* button : box.buttons()) {
        button->installEventFilter(&held_keys);
    }
    // Escape ends the program at any moment, a box open or not; the box would take it for OK.
    if (binding_ != nullptr) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &box);
        QObject::connect(escape, &QShortcut::activated, &box, [binding = binding_] { binding->end_from_outside(); });
    }
    // Without a window manager a new window does not get the keyboard by itself.
    QTimer::singleShot(0, &box, [&box] {
        box.raise();
        box.activateWindow();
    });
    if (binding_ != nullptr) {
        binding_->begin_modal(&box);
        if (QtTrace* trace = binding_->trace()) {
            trace->tell("box", text);
        }
        if (binding_->box_changed) {
            binding_->box_changed(text);
        }
    }
    box.exec();
    if (binding_ != nullptr) {
        if (QtTrace* trace = binding_->trace()) {
            trace->tell("closed", text);
        }
        if (binding_->box_changed) {
            binding_->box_changed({});
        }
        binding_->end_modal();
        // Closed from outside while it was open: the handler behind it stops here.
        if (binding_->ended()) {
            throw ProgramEnded{};
        }
    }
}

void QtPlatform::beep() { QApplication::beep(); }

void QtPlatform::end_program() {
    if (binding_ != nullptr) {
        binding_->end();
    }
    QCoreApplication::exit(0);
}

void QtPlatform::randomize() {
    const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    std::seed_seq seed{static_cast<std::uint32_t>(steady), static_cast<std::uint32_t>(steady >> 32),
                       static_cast<std::uint32_t>(wall), static_cast<std::uint32_t>(wall >> 32)};
    random_.seed(seed);
}

float QtPlatform::next_random() {
    // The top 24 bits fill a float's mantissa exactly, so the result stays below 1.
    return static_cast<float>(random_() >> 8) * 0x1p-24f;
}

}  // namespace qf
