/*
 * Prints one stderr line per event, stamped with milliseconds since construction. Followed board
 * labels are told only when their caption changes, so rewriting the same caption stays silent.
 */
#include "app/qt_trace.h"

#include <cstdio>
#include <tuple>

namespace qf {

QtTrace::QtTrace(const FrmGame& board) {
    clock_.start();
    for (const auto& [label, event, named] : {std::tuple{&board.lblCheckpoint, "state", false},
                                              {&board.lblr, "question", false},
                                              {&board.lblQ, "score", true},
                                              {&board.lblB, "score", true},
                                              {&board.lblP, "score", true}}) {
        // The starting caption is stored, so a first write of the same caption tells nothing.
        // Score labels are named, so the line says whose score changed.
        followed_.emplace(label, Followed{event, named, label->caption()});
    }
}

void QtTrace::tell(std::string_view event, std::string_view what) {
    // %.*s prints string_views that need not end in a null.
    std::fprintf(stderr, "trace %lld %.*s %.*s\n", static_cast<long long>(clock_.elapsed()),
                 static_cast<int>(event.size()), event.data(), static_cast<int>(what.size()), what.data());
}

void QtTrace::label_changed(const Label& label) {
    const auto it = followed_.find(&label);
    if (it == followed_.end() || it->second.caption == label.caption()) {
        return;
    }
    it->second.caption = label.caption();
    if (it->second.named) {
        std::string what(label.name());
        what.append(" ").append(label.caption());
        tell(it->second.event, what);
    } else {
        tell(it->second.event, label.caption());
    }
}

}  // namespace qf
