/*
 * Turns endings from outside the game into QtBinding::end_from_outside: SIGTERM, SIGINT and
 * SIGHUP, and on X11 a window manager's close request for a board window while a box is open. The
 * signal handler only writes a byte into a socket pair. A QSocketNotifier on the other end makes
 * the call from the event loop. The destructor removes both and restores the default signal
 * actions.
 */
#include "app/qt_ending.h"

#include <QtGui/qguiapplication_platform.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "app/qt_binding.h"

namespace qf {

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe from the signal handler to the event loop.
int signal_pipe_in = -1;
volatile std::sig_atomic_t signalled = 0;

// Only the first signal goes through the pipe; any later one restores the default action and
// raises itself again, so a second Ctrl+C ends the process at once.
void on_ending_signal(int signal_number) {
    if (signalled != 0) {
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
        return;
    }
    signalled = 1;
    const char byte = 1;
    [[maybe_unused]] const auto written = write(signal_pipe_in, &byte, 1);
}

xcb_atom_t intern_atom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

// The toolkit drops a window manager's close request for a window that a modal
// box blocks; this sees it first.
class OutsideEndings::CloseRequests final : public QAbstractNativeEventFilter {
public:
    CloseRequests(QtBinding& binding, xcb_connection_t* connection)
        : binding_(binding),
          protocols_(intern_atom(connection, "WM_PROTOCOLS")),
          delete_window_(intern_atom(connection, "WM_DELETE_WINDOW")) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !binding_.modal_open()) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The high bit marks an event sent by another client, as a close request is; masking it
        // keeps those.
        if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* request = static_cast<const xcb_client_message_event_t*>(message);
        // Only a WM_DELETE_WINDOW in WM_PROTOCOLS form aimed at a screen window is taken;
        // returning true keeps the toolkit from dropping it.
        if (request->format != 32 || request->type != protocols_ || request->data.data32[0] != delete_window_ ||
            !binding_.is_screen_window(request->window)) {
            return false;
        }
        binding_.end_from_outside();
        return true;
    }

private:
    QtBinding& binding_;
    xcb_atom_t protocols_;
    xcb_atom_t delete_window_;
};

OutsideEndings::OutsideEndings(QtBinding& binding) {
    // Only the X11 platform has close requests to catch; others may still answer for X11 without a connection.
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 != nullptr && x11->connection() != nullptr) {
        close_requests_ = std::make_unique<CloseRequests>(binding, x11->connection());
        qGuiApp->installNativeEventFilter(close_requests_.get());
    }

    int pipe[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipe) != 0) {
        return;
    }
    signal_pipe_in = pipe[0];
    signalled = 0;
    signals_ = std::make_unique<QSocketNotifier>(pipe[1], QSocketNotifier::Read);
    // Reading the byte back keeps the notifier from firing again for the same signal.
    QObject::connect(signals_.get(), &QSocketNotifier::activated, [&binding, out = pipe[1]] {
        char byte = 0;
        [[maybe_unused]] const auto got = read(out, &byte, 1);
        binding.end_from_outside();
    });
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kEndingSignals) {
        sigaction(s, &action, nullptr);
    }
}

OutsideEndings::~OutsideEndings() {
    if (close_requests_) {
        qGuiApp->removeNativeEventFilter(close_requests_.get());
    }
    if (signals_) {
        for (const int s : kEndingSignals) {
            // Default actions come back before the sockets close, so a later signal never writes
            // to a closed descriptor.
            std::signal(s, SIG_DFL);
        }
        const int out = static_cast<int>(signals_->socket());
        signals_.reset();
        close(out);
        close(signal_pipe_in);
        signal_pipe_in = -1;
    }
}

}  // namespace qf
