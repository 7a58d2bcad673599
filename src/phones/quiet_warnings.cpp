/*
 * Rate-limits Qt's log output. quiet_repeated_warnings installs limited once, keeping the previous
 * handler, and limited forwards a message only when WarningLimiter::allow has not seen its kind
 * within kSameWarningMs; fatal messages always pass. Also raises the open-descriptor soft limit.
 */
#include "phones/quiet_warnings.h"

#include <sys/resource.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtGlobal>

namespace qf::phones {

namespace {

// At most this many kinds are remembered: a flood of ever new texts cannot grow the table without end.
constexpr std::size_t kKindsKept = 1024;

QtMessageHandler previous = nullptr;

void limited(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    static WarningLimiter limiter;
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    if (type == QtFatalMsg || limiter.allow(message, clock.elapsed())) {
        previous(type, context, message);
    }
}

}  // namespace

bool WarningLimiter::allow(const QString& message, std::int64_t now_ms) {
    static const QRegularExpression numbers(QStringLiteral("[0-9]+"));
    // A kind is the first 200 characters with each run of digits as #, so "port 5123" and "port
    // 80" count as one.
    QString kind = message.left(200);
    kind.replace(numbers, QStringLiteral("#"));
    const auto it = last_.constFind(kind);
    if (it != last_.constEnd() && now_ms - *it < kSameWarningMs) {
        return false;
    }
    // Only a new kind can fill the table; at kKindsKept it is emptied whole, and old kinds may
    // then print again.
    if (it == last_.constEnd() && static_cast<std::size_t>(last_.size()) >= kKindsKept) {
        last_.clear();
    }
    last_.insert(kind, now_ms);
    return true;
}

void quiet_repeated_warnings() {
    if (previous == nullptr) {
        previous = qInstallMessageHandler(limited);
    }
}

void raise_open_files_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        (void)setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace qf::phones
