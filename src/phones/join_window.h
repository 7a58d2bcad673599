#pragma once

// The join window beside the board: the QR code of the join address, the address itself, and who sits
// on each seat with the phone's round trip or that it is away, and a button to free a phone's seat. It
// never covers the board.

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>

namespace qf::phones {

class Server;

// The join address on two lines, broken before the "#" of the room code.
[[nodiscard]] QString address_lines(const QString& address);

class JoinWindow final : public QWidget {
public:
    explicit JoinWindow(Server& server);
    // Shows it beside this window's frame, on the side with more room, else below.
    void show_beside(const QWidget& board);
    void refresh();
    // Where a key pressed while this window has the keyboard goes: the screen that is up.
    std::function<QWidget*()> keyboard;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void pass_on(QKeyEvent* event);

    Server& server_;
    std::array<QLabel*, 3> seats_{};
    // Shown on a seat a phone holds: the host gives the seat back to anyone.
    std::array<QPushButton*, 3> free_{};
};

}  // namespace qf::phones
