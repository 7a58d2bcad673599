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

QString address_lines(const QString& address) {
    const auto hash = address.indexOf(QLatin1Char('#'));
    return hash < 0 ? address : address.left(hash) + QLatin1Char('\n') + address.mid(hash);
}

namespace {

// The address on its two lines, each cut short with an ellipsis where the window is too narrow for it, so
// that a reader sees where it is cut; the whole address stays its accessible name and tooltip.
class AddressLabel final : public QLabel {
public:
    AddressLabel(const QString& address, QWidget* parent)
        : QLabel(parent), lines_(address_lines(address).split(QLatin1Char('\n'))) {
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAccessibleName(address);
        setToolTip(address);
        setText(lines_.join(QLatin1Char('\n')));
        full_ = QLabel::sizeHint();
    }
    [[nodiscard]] QSize sizeHint() const override { return full_; }

protected:
    // The join window is shown large, and back to normal, by its font.
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            setText(lines_.join(QLatin1Char('\n')));
            full_ = QLabel::sizeHint();
            updateGeometry();
        }
    }

    [[nodiscard]] QSize minimumSizeHint() const override { return {1, full_.height()}; }

    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        QStringList shown;
        for (const QString& line : lines_) {
            shown << fontMetrics().elidedText(line, Qt::ElideRight, contentsRect().width());
        }
        if (const QString text = shown.join(QLatin1Char('\n')); text != this->text()) {
            setText(text);
        }
    }

private:
    QStringList lines_;
    QSize full_;
};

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
    auto* code = new QrCodeWidget(address.toUtf8(), this);
    code->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(code, 1);
    // The room code is one word: the address breaks only before its "#", where a reader sees the break.
    layout->addWidget(new AddressLabel(address, this));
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
    // A buzz is judged by when its key went down, not by when it got here.
    copy.setTimestamp(event->timestamp());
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
    // As tall as the board, so that the code grows with it (and with --scale) for the back of the room.
    const QSize wanted = sizeHint().expandedTo(QSize(frame.height() * 3 / 5, frame.height()));
    if (widest >= minimumSizeHint().width()) {
        resize(std::min(wanted.width(), widest), std::min(wanted.height(), room.height()));
        move(right >= left ? QPoint(frame.right() + 1 + kGap, frame.top())
                           : QPoint(frame.left() - kGap - width(), frame.top()));
    } else {
        // Below the board, kept on the screen even if it must cover the board's lower edge.
        resize(sizeHint().boundedTo(room.size()));
        move(std::min(frame.left(), room.right() + 1 - width()),
             std::min(frame.bottom() + 1 + kGap, room.bottom() + 1 - height()));
    }
    show();
}

}  // namespace qf::phones
