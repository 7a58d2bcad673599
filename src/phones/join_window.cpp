#include "phones/join_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "phones/qr_code.h"
#include "phones/server.h"

namespace qf::phones {

namespace {

constexpr int kGap = 8;
constexpr std::array<const char*, 3> kSeatTitles{"Left", "Middle", "Right"};

}  // namespace

JoinWindow::JoinWindow(Server& server) : QWidget(nullptr, Qt::Window), server_(server) {
    setWindowTitle(QStringLiteral("Quillfray! phones"));
    // The board keeps the keyboard: this window never takes it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Scan to buzz from your phone"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    layout->addWidget(title);
    const QString address = server.join_address();
    layout->addWidget(new QrCodeWidget(address.toUtf8(), this), 1);
    auto* link = new QLabel(address, this);
    link->setTextFormat(Qt::PlainText);
    link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    link->setWordWrap(true);
    link->setMinimumWidth(1);
    layout->addWidget(link);
    for (std::size_t i = 0; i < seats_.size(); ++i) {
        auto* row = new QHBoxLayout();
        seats_[i] = new QLabel(this);
        seats_[i]->setTextFormat(Qt::PlainText);
        seats_[i]->setWordWrap(true);
        row->addWidget(seats_[i], 1);
        free_[i] = new QPushButton(QStringLiteral("Free seat"), this);
        free_[i]->setFocusPolicy(Qt::NoFocus);
        free_[i]->setToolTip(QStringLiteral("Let another phone take this seat"));
        connect(free_[i], &QPushButton::clicked, this,
                [this, player = static_cast<int>(i) + 1] { server_.free_seat(player); });
        row->addWidget(free_[i]);
        layout->addLayout(row);
    }
    refresh();
}

void JoinWindow::refresh() {
    const auto seats = server_.seats();
    for (std::size_t i = 0; i < seats.size(); ++i) {
        const SeatInfo& s = seats[i];
        QString line = QString::fromLatin1(kSeatTitles[i]) + QStringLiteral(": ");
        if (!s.in_play) {
            line += QStringLiteral("not in play");
        } else {
            line += s.name.isEmpty() ? QStringLiteral("(no name yet)") : s.name;
            if (!s.taken) {
                line += QStringLiteral(", no phone");
            } else if (s.away) {
                line += QStringLiteral(", phone away");
            } else if (s.round_trip_ms) {
                line += QStringLiteral(", phone %1 ms").arg(*s.round_trip_ms);
            } else {
                line += QStringLiteral(", phone");
            }
        }
        seats_[i]->setText(line);
        free_[i]->setVisible(s.taken);
    }
}

// A click on this window gives it the keyboard under a window manager; the players' keys still play.
void JoinWindow::pass_on(QKeyEvent* event) {
    QWidget* screen = keyboard ? keyboard() : nullptr;
    if (screen == nullptr) {
        event->ignore();
        return;
    }
    screen->activateWindow();
    QWidget* target = screen->focusWidget() != nullptr ? screen->focusWidget() : screen;
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   static_cast<ushort>(event->count()));
    QApplication::sendEvent(target, &copy);
    event->accept();
}

void JoinWindow::keyPressEvent(QKeyEvent* event) { pass_on(event); }
void JoinWindow::keyReleaseEvent(QKeyEvent* event) { pass_on(event); }

void JoinWindow::show_beside(const QWidget& board) {
    const QRect frame = board.frameGeometry();
    const QScreen* screen = board.screen() != nullptr ? board.screen() : QGuiApplication::primaryScreen();
    const QRect room = screen != nullptr ? screen->availableGeometry() : QRect(frame.topLeft(), QSize(4096, 4096));
    // The wider side of the board, the window narrowed to fit it; below the board when neither side has room.
    const int right = room.right() - frame.right() - 2 * kGap;
    const int left = frame.left() - room.left() - 2 * kGap;
    const int widest = std::max(right, left);
    const QSize wanted = sizeHint();
    if (widest >= minimumSizeHint().width()) {
        resize(std::min(wanted.width(), widest), std::min(wanted.height(), room.height()));
        move(right >= left ? QPoint(frame.right() + 1 + kGap, frame.top())
                           : QPoint(frame.left() - kGap - width(), frame.top()));
    } else {
        resize(wanted);
        move(frame.left(), frame.bottom() + 1 + kGap);
    }
    show();
}

}  // namespace qf::phones
