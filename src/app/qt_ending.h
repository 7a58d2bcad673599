#pragma once

// The program ended from outside the game: a window manager's close request, a termination signal.

#include <memory>

class QSocketNotifier;

namespace qf {

class QtBinding;

// While it lives, a close request for either screen ends the program even
// while a message box blocks that screen (the toolkit would drop the request),
// and SIGTERM, SIGINT or SIGHUP end it cleanly with status 0; a second signal
// ends it at once, for a program that no longer answers.
class OutsideEndings final {
public:
    explicit OutsideEndings(QtBinding& binding);
    ~OutsideEndings();
    OutsideEndings(const OutsideEndings&) = delete;
    OutsideEndings& operator=(const OutsideEndings&) = delete;

private:
    class CloseRequests;
    std::unique_ptr<CloseRequests> close_requests_;
    std::unique_ptr<QSocketNotifier> signals_;
};

}  // namespace qf
