// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_address.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace kelvo {

QString PortAddress::hostAndPort() const {
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(shownHost).arg(port);
}

bool looksLikePortUrl(const QString& text) {
    return text.trimmed().contains(QStringLiteral("://"));
}

namespace {

// A host name as DNS allows it: labels of letters, digits and hyphens.
bool isHostName(const QString& host) {
    static const QRegularExpression name(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return name.match(host).hasMatch();
}

bool isIpv6(const QString& host) {
    QHostAddress address;
    return address.setAddress(host) && address.protocol() == QAbstractSocket::IPv6Protocol;
}

std::optional<PortAddress> parseAddress(const QString& text, int lowestPort) {
    const QString trimmed = text.trimmed();
    PortAddress address;
    if (!looksLikePortUrl(trimmed)) {
        if (trimmed.isEmpty())
            return std::nullopt;
        address.device = trimmed;
        return address;
    }
    // The scheme in any case, a host (IPv6 in brackets), and a decimal port with nothing after.
    static const QRegularExpression url(QStringLiteral(
        "^([A-Za-z0-9]+)://(?:\\[([0-9A-Fa-f:.]+)\\]|([^\\[\\]:/]+)):([0-9]{1,5})$"));
    const QRegularExpressionMatch match = url.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const QString scheme = match.captured(1).toLower();
    if (scheme == QStringLiteral("socket"))
        address.kind = PortAddress::Kind::RawTcp;
    else if (scheme == QStringLiteral("rfc2217"))
        address.kind = PortAddress::Kind::Rfc2217;
    else
        return std::nullopt;
    const QString bracketed = match.captured(2);
    address.host = bracketed.isEmpty() ? match.captured(3) : bracketed;
    if (bracketed.isEmpty() ? !isHostName(address.host) : !isIpv6(address.host))
        return std::nullopt;
    const int port = match.captured(4).toInt();
    if (port < lowestPort || port > 65535)
        return std::nullopt;
    address.port = quint16(port);
    return address;
}

} // namespace

std::optional<PortAddress> parsePortAddress(const QString& text) {
    return parseAddress(text, 1);
}

std::optional<PortAddress> parseListenAddress(const QString& text) {
    const std::optional<PortAddress> address = parseAddress(text, 0);
    if (address && !address->onNetwork())
        return std::nullopt;
    return address;
}

QString badPortAddressMessage(const QString& text) {
    return QStringLiteral("Неверный адрес порта: %1").arg(text);
}

} // namespace kelvo
