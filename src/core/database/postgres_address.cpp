// SPDX-License-Identifier: GPL-3.0-or-later
#include "postgres_address.h"

#include <QStringList>
#include <QUrl>

namespace kelvo {
namespace {

const QString kPostgresScheme = QStringLiteral("postgresql://");
const QString kShortScheme = QStringLiteral("postgres://");

QString decoded(const QString& text) {
    return QUrl::fromPercentEncoding(text.toUtf8());
}

bool readPort(const QString& text, int& port) {
    bool number = false;
    const int value = text.toInt(&number);
    if (!number || value < 1 || value > 65535)
        return false;
    port = value;
    return true;
}

// The driver hands its options to libpq as "key=value" words: a value with a blank, a quote
// or the driver's own ";" would break them apart.
bool safeOptionValue(const QString& value) {
    for (const QChar c : value) {
        if (c.isSpace() || c == QLatin1Char(';') || c == QLatin1Char('\'') ||
            c == QLatin1Char('\\'))
            return false;
    }
    return true;
}

// The host and port of "[HOST][:PORT]"; HOST may be an IPv6 address in brackets.
bool readHostAndPort(const QString& text, PostgresAddress& address) {
    QString host = text;
    QString port;
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        port = host.mid(close + 1);
        host = host.mid(1, close - 1);
        if (!port.isEmpty() && !port.startsWith(QLatin1Char(':')))
            return false;
        port = port.mid(1);
    } else if (const qsizetype colon = host.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    address.host = decoded(host);
    return port.isEmpty() || readPort(port, address.port);
}

} // namespace

bool isPostgresUri(const QString& text) {
    return text.startsWith(kPostgresScheme) || text.startsWith(kShortScheme);
}

bool parsePostgresUri(const QString& uri, PostgresAddress& address, QString& error) {
    address = PostgresAddress{};
    const QString unreadable = QStringLiteral("Неверный адрес базы данных: %1");
    if (!isPostgresUri(uri)) {
        error = unreadable.arg(uri);
        return false;
    }
    QString rest = uri.mid(uri.indexOf(QStringLiteral("://")) + 3);
    QString query;
    if (const qsizetype mark = rest.indexOf(QLatin1Char('?')); mark >= 0) {
        query = rest.mid(mark + 1);
        rest = rest.left(mark);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    QString authority = slash >= 0 ? rest.left(slash) : rest;
    address.database = slash >= 0 ? decoded(rest.mid(slash + 1)) : QString();
    if (const qsizetype at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString user = authority.left(at);
        if (user.contains(QLatin1Char(':'))) {
            error = kPasswordInUri;
            return false;
        }
        address.user = decoded(user);
        authority = authority.mid(at + 1);
    }
    // Every parameter is looked at before anything is reported, so that a password further
    // on is refused as such and never shown in another message.
    QStringList options;
    bool readable = readHostAndPort(authority, address);
    bool timeoutGiven = false;
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString key = decoded(pair.left(equals));
        const QString value = equals >= 0 ? decoded(pair.mid(equals + 1)) : QString();
        if (key == QLatin1String("password")) {
            error = kPasswordInUri;
            return false;
        }
        if (key == QLatin1String("host"))
            address.host = value;
        else if (key == QLatin1String("port"))
            readable = readPort(value, address.port) && readable;
        else if (key == QLatin1String("user"))
            address.user = value;
        else if (key == QLatin1String("dbname"))
            address.database = value;
        else if (equals < 0 || key.isEmpty() || !safeOptionValue(key) || !safeOptionValue(value))
            readable = false;
        else {
            timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
            options << key + QLatin1Char('=') + value;
        }
    }
    if (!readable || address.database.isEmpty() || address.database.contains(QLatin1Char('/'))) {
        error = unreadable.arg(uri);
        return false;
    }
    if (!timeoutGiven)
        options.prepend(QStringLiteral("connect_timeout=%1").arg(kPostgresConnectSeconds));
    address.options = options.join(QLatin1Char(';'));
    return true;
}

} // namespace kelvo
