/*
 * Chooses the address phones are told to reach and checks each incoming WebSocket before it joins.
 * reachable_address scans the network interfaces only when the server listens on a wildcard
 * address, and host_for_url formats the result for a URL. check_socket checks the room code first
 * and then the Origin against the request URL, returning the first refusal. Nothing is kept
 * between calls.
 */
#include "phones/address_check.h"

#include <QNetworkInterface>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

namespace qf::phones {

namespace {

// A host a phone may name: an address literal or localhost. A name that resolves to this machine on
// the attacker's say (DNS rebinding) is not one.
bool is_plain_host(const QString& host) {
    // setAddress succeeds only for an IPv4 or IPv6 literal, so any other host name fails.
    QHostAddress address;
    return host == QLatin1String("localhost") || address.setAddress(host);
}

bool is_private(const QHostAddress& ip) {
    // These are the IPv4 private ranges, which addresses on a home or office network usually come
    // from.
    for (const char* net : {"10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16"}) {
        if (ip.isInSubnet(QHostAddress::parseSubnet(QString::fromLatin1(net)))) {
            return true;
        }
    }
    return false;
}

}  // namespace

QHostAddress reachable_address(const QHostAddress& listening) {
    // A specific listening address is returned as it is.
    if (listening != QHostAddress::Any && listening != QHostAddress::AnyIPv4 && listening != QHostAddress::AnyIPv6) {
        return listening;
    }
    std::optional<QHostAddress> found;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback() || ip.isLinkLocal()) {
                continue;
            }
            if (is_private(ip)) {
                return ip;
            }
            // Keeps the first public IPv4 address seen while the scan goes on looking for a
            // private one.
            found = found.value_or(ip);
        }
    }
    return found.value_or(QHostAddress(QHostAddress::LocalHost));
}

QString host_for_url(const QHostAddress& address) {
    // For example, ::1 becomes [::1], so the port separator that follows is not read as part of
    // the address.
    return address.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(address.toString())
                                                               : address.toString();
}

std::optional<Closing> check_socket(const QWebSocket& socket, const QString& room_code) {
    const QUrl url = socket.requestUrl();
    const QUrlQuery query(url);
    if (!query.hasQueryItem(QStringLiteral("room"))) {
        return kNoRoomCode;
    }
    const QByteArray code = query.queryItemValue(QStringLiteral("room"), QUrl::FullyDecoded).toUtf8();
    if (!same_secret(code.toStdString(), room_code.toStdString())) {
        return kWrongRoomCode;
    }
    // The page's own address is the one the phone asked for: the Origin names the same host and port.
    const QUrl origin(socket.origin());
    if (origin.scheme() != QLatin1String("http") || !is_plain_host(url.host()) ||
        origin.host().compare(url.host(), Qt::CaseInsensitive) != 0 || origin.port(80) != url.port(80)) {
        return kWrongOrigin;
    }
    return std::nullopt;
}

}  // namespace qf::phones
