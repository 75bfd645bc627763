// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_address.h"

#include <algorithm>

#include <QHostAddress>
#include <QUrl>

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

bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A host name as DNS allows it: labels of letters, digits and hyphens, none starting or ending
// with a hyphen. QUrl takes any registered name (an underscore too), which no converter has.
bool isHostName(const QString& host) {
    if (host.isEmpty() || host.size() > 253)
        return false;
    const QString withoutRoot = host.endsWith(QLatin1Char('.')) ? host.chopped(1) : host;
    const QStringList labels = withoutRoot.split(QLatin1Char('.'));
    return std::all_of(labels.begin(), labels.end(), [](const QString& label) {
        return !label.isEmpty() && label.size() <= 63 && isAsciiLetterOrDigit(label.front()) &&
               isAsciiLetterOrDigit(label.back()) &&
               std::all_of(label.begin(), label.end(), [](QChar c) {
                   return isAsciiLetterOrDigit(c) || c == QLatin1Char('-');
               });
    });
}

// An IPv6 address as written between brackets: no zone, nothing QHostAddress would also take.
bool isIpv6(const QString& host) {
    const bool plain = std::all_of(host.begin(), host.end(), [](QChar c) {
        return isAsciiLetterOrDigit(c) || c == QLatin1Char(':') || c == QLatin1Char('.');
    });
    QHostAddress address;
    return plain && address.setAddress(host) && address.protocol() == QAbstractSocket::IPv6Protocol;
}

std::optional<PortAddress::Kind> networkKind(const QString& scheme) {
    if (scheme.compare(QLatin1String("socket"), Qt::CaseInsensitive) == 0)
        return PortAddress::Kind::RawTcp;
    if (scheme.compare(QLatin1String("rfc2217"), Qt::CaseInsensitive) == 0)
        return PortAddress::Kind::Rfc2217;
    return std::nullopt;
}

// The host and the port as the text writes them: QUrl gives a host name in lower case and an
// IPv4 address in its long form, where the user's own spelling is what the user sees again.
struct WrittenAuthority {
    QString host;
    QString port;
    bool bracketed = false;
};

WrittenAuthority writtenAuthority(const QString& url) {
    const QString authority = url.mid(url.indexOf(QStringLiteral("://")) + 3);
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    WrittenAuthority written{authority.left(colon), authority.mid(colon + 1)};
    written.bracketed =
        written.host.startsWith(QLatin1Char('[')) && written.host.endsWith(QLatin1Char(']'));
    if (written.bracketed)
        written.host = written.host.mid(1, written.host.size() - 2);
    return written;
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
    // A scheme, a host and a port, and nothing else: no user, no path, no query.
    const QUrl url(trimmed, QUrl::StrictMode);
    const std::optional<PortAddress::Kind> kind = networkKind(url.scheme());
    if (!url.isValid() || !kind || url.host().isEmpty() || url.port() < lowestPort ||
        !url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const WrittenAuthority written = writtenAuthority(trimmed);
    const bool decimalPort = !written.port.isEmpty() && written.port.size() <= 5 &&
                             std::all_of(written.port.begin(), written.port.end(),
                                         [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!decimalPort || (written.bracketed ? !isIpv6(written.host) : !isHostName(written.host)))
        return std::nullopt;
    address.kind = *kind;
    address.host = written.host;
    address.port = quint16(url.port());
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
