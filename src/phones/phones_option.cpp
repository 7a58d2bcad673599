/*
 * Starts the phone server for the --phones option. listen checks the address and opens the
 * server's socket, printing any failure on standard error. start then attaches the server to the
 * game, prints the join address and shows the join window. Before the player count is known, the
 * window stands large over the board; a hook chained onto the binding's after_event moves it
 * beside the board once a count appears, with counted_ making that move happen once. The
 * destructor drops the window, which was built on the server, before closing the server's
 * connections.
 */
#include "phones/phones_option.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QScreen>
#include <QTcpServer>
#include <QTimer>
#include <cstdio>

#include "app/qt_binding.h"
#include "core/game.h"
#include "phones/join_size.h"
#include "phones/join_window.h"
#include "phones/quiet_warnings.h"
#include "phones/server.h"

namespace qf::phones {

namespace {

// An empty text means every interface. Any other text must parse as a literal address, so a host
// name fails and yields nothing.
std::optional<QHostAddress> address_of(const std::string& text) {
    if (text.empty()) {
        return QHostAddress(QHostAddress::Any);
    }
    QHostAddress address;
    if (!address.setAddress(QString::fromStdString(text))) {
        return std::nullopt;
    }
    return address;
}

std::string cannot_listen(const std::string& address, int port, const QString& why) {
    return "quillfray: cannot listen for phones on " + (address.empty() ? std::string("every interface") : address) +
           " port " + std::to_string(port) + ": " + why.toStdString() + ".";
}

}  // namespace

// Binds a throwaway QTcpServer on the same address and port, released at return, so a busy port or
// an address not on this machine shows up as Qt's error text without keeping the socket.
std::optional<std::string> check_listen(const std::string& address, int port) {
    const auto ip = address_of(address);
    if (!ip) {
        return "quillfray: --listen takes an address of this machine such as 127.0.0.1 or 192.168.1.20, not '" +
               address + "'.";
    }
    QTcpServer trial;
    if (!trial.listen(*ip, static_cast<quint16>(port))) {
        return cannot_listen(address, port, trial.errorString());
    }
    return std::nullopt;
}

PhonesOption::PhonesOption() : server_(std::make_unique<Server>()) {}

PhonesOption::~PhonesOption() {
    window_.reset();
    server_->close_all();
}

std::unique_ptr<PhonesOption> PhonesOption::listen(const std::string& address, int port) {
    // Both are process-wide and come before the socket opens: the descriptor limit for many
    // phones, and the warning limiter ahead of anything a client can make Qt print.
    raise_open_files_limit();
    quiet_repeated_warnings();
    std::unique_ptr<PhonesOption> phones(new PhonesOption());
    const auto ip = address_of(address);
    // A text that is no address is reported through the same cannot_listen line as a failed bind.
    std::optional<QString> error = ip ? phones->server_->listen(*ip, static_cast<quint16>(port))
                                      : std::optional<QString>(QStringLiteral("not an address"));
    if (error) {
        std::fprintf(stderr, "%s\n", cannot_listen(address, port, *error).c_str());
        return nullptr;
    }
    return phones;
}

void PhonesOption::start(Game& game, QtBinding& binding) {
    server_->attach(game, binding);
    std::printf("Join at %s\n", server_->join_address().toUtf8().constData());
    std::fflush(stdout);
    window_ = std::make_unique<JoinWindow>(*server_);
    // Each change of seats redraws the window's view of them.
    server_->seats_changed = [this] { window_->refresh(); };
    window_->keyboard = [&binding]() -> QWidget* { return binding.visible_window(); };
    const QWidget* board = binding.window(game.frmGame);
    // Without a board window the join window is made but never shown.
    if (board == nullptr) {
        return;
    }
    // A count already chosen sends the window straight beside the board.
    if (game.frmGame.intPlayers != 0) {
        window_->show_beside(*board);
        return;
    }
    // Before the count everyone scans from their seat: the window stands large in the middle of the screen, over
    // the board, which asks only the count the phones offer too; once counted it goes beside the board.
    const QScreen* screen = board->screen() != nullptr ? board->screen() : QGuiApplication::primaryScreen();
    // With no screen known, the large geometry is worked out for a 640 by 480 area.
    const QRect large = large_join_geometry(screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480));
    const QFont normal = window_->font();
    QFont big = normal;
    big.setPixelSize(large_join_font_px(large, QFontInfo(normal).pixelSize()));
    window_->setFont(big);
    window_->setGeometry(large);
    window_->show();
    // Above the board, which is raised as the game shows it; the board keeps the keyboard.
    QTimer::singleShot(0, window_.get(), [w = window_.get()] { w->raise(); });
    // The previous after_event is moved into this hook and still runs first. The captured normal
    // font is restored at the first event after a count is set, and counted_ keeps that from
    // repeating.
    binding.after_event = [this, &game, &binding, normal, follow = std::move(binding.after_event)] {
        if (follow) {
            follow();
        }
        if (game.frmGame.intPlayers != 0 && !counted_) {
            counted_ = true;
            window_->setFont(normal);
            if (const QWidget* b = binding.window(game.frmGame)) {
                window_->show_beside(*b);
            }
        }
    };
}

}  // namespace qf::phones
