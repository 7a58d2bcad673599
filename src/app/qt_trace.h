#pragma once

// Measuring hook for scripts/measure_game.sh and the real-program tests: a
// timestamped line on stderr per state, question number and score written,
// screen shown or hidden, and message box opened and closed.

#include <QElapsedTimer>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/board.h"

namespace qf {

class QtTrace {
public:
    // The clock starts now.
    explicit QtTrace(const FrmGame& board);

    void tell(std::string_view event, std::string_view what);
    // Told only when it is a followed label with a new caption: colour and visibility are not told.
    void label_changed(const Label& label);

private:
    // A label the trace follows: the event it is told as, and the caption told last.
    struct Followed {
        std::string_view event;
        bool named;
        std::string caption;
    };

    QElapsedTimer clock_;
    std::unordered_map<const Label*, Followed> followed_;
};

}  // namespace qf
