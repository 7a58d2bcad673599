#pragma once

// Where phones reach the game, and whether a socket came from the game's own page with the room code.

#include <QHostAddress>
#include <QString>
#include <optional>

#include "phones/room.h"

class QWebSocket;

namespace qf::phones {

// The address a phone on the same network reaches: the listening one, or for any address the first
// running interface's IPv4 address, private ranges first; the loopback address when there is none.
[[nodiscard]] QHostAddress reachable_address(const QHostAddress& listening);
// The address as it stands in a URL: an IPv6 one in brackets.
[[nodiscard]] QString host_for_url(const QHostAddress& address);
// Why the socket is refused, or nothing: the room code in its query, its Origin the address it asked for.
[[nodiscard]] std::optional<Closing> check_socket(const QWebSocket& socket, const QString& room_code);

}  // namespace qf::phones
