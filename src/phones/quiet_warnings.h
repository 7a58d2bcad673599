#pragma once

// With --phones, a hostile client could make Qt repeat a warning without end (a refused handshake's
// peek, a socket error): each kind of message is printed at most once a minute.

#include <QHash>
#include <QString>
#include <cstdint>

namespace qf::phones {

inline constexpr std::int64_t kSameWarningMs = 60'000;

// Which messages go out, by kind (the text with its numbers taken out), on a clock passed in.
class WarningLimiter {
public:
    bool allow(const QString& message, std::int64_t now_ms);

private:
    QHash<QString, std::int64_t> last_;
};

// Installs the limiter in front of Qt's message handler for the rest of the run.
void quiet_repeated_warnings();

// The soft limit of open descriptors raised to the hard one: an audience's phones each hold one.
void raise_open_files_limit();

}  // namespace qf::phones
