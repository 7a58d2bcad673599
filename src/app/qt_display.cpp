/*
 * Diverts the toolkit's log messages while a DisplayGuard lives. A fatal message ends the process
 * at once with the no-display line. Every other message is copied into a static list and replayed,
 * in arrival order, to the previously installed handler when the guard is destroyed.
 */
#include "app/qt_display.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace qf {

namespace {

struct HeldMessage {
    QtMsgType type;
    std::optional<std::string> file, function, category;
    int line;
    QString text;
};

QtMessageHandler previous_handler = nullptr;
std::vector<HeldMessage> held_messages;

void hold_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        std::fputs(kNoDisplayMessage, stderr);
        // The toolkit is half started: nothing of it may run on the way out.
        std::_Exit(1);
    }
    // The context's strings need not outlive the call, so each one present is copied, and a null
    // one stays null for the replay.
    const auto copy = [](const char* s) { return s != nullptr ? std::optional<std::string>(s) : std::nullopt; };
    held_messages.push_back(
        {type, copy(context.file), copy(context.function), copy(context.category), context.line, text});
}

}  // namespace

DisplayGuard::DisplayGuard() { previous_handler = qInstallMessageHandler(hold_message); }

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(previous_handler);
    for (const HeldMessage& m : held_messages) {
        const auto c_str = [](const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; };
        const QMessageLogContext context(c_str(m.file), m.line, c_str(m.function), c_str(m.category));
        previous_handler(m.type, context, m.text);
    }
    held_messages.clear();
}

}  // namespace qf
