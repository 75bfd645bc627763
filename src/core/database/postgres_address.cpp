// SPDX-License-Identifier: GPL-3.0-or-later
#include "postgres_address.h"

#include <algorithm>

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <libpq-fe.h>

namespace kelvo {
namespace {

const QString kPostgresScheme = QStringLiteral("postgresql://");
const QString kShortScheme = QStringLiteral("postgres://");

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

// Whether a URI may carry a password, looked at before libpq reads it: libpq cuts the user
// part at the first "/" or "?" ("user:pass/word@host" is the host "user" on the port "pass"),
// and its own errors repeat the URI, so the refusal must come first and name no part of it.
// A ":" before any "@" is taken for "user:password", wherever the "@" stands; a query key that
// reads "password" in any case, percent-escaped or not, is one too.
bool mentionsPassword(const QString& uri) {
    const QString rest = uri.mid(uri.indexOf(QStringLiteral("://")) + 3);
    const qsizetype at = rest.lastIndexOf(QLatin1Char('@'));
    if (at >= 0 && rest.left(at).contains(QLatin1Char(':')))
        return true;
    const qsizetype mark = rest.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return false;
    const QStringList pairs = rest.mid(mark + 1).split(QRegularExpression(QStringLiteral("[&;]")));
    return std::any_of(pairs.begin(), pairs.end(), [](const QString& pair) {
        const QString key =
            QUrl::fromPercentEncoding(pair.section(QLatin1Char('='), 0, 0).toUtf8()).trimmed();
        return key.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
    });
}

struct ConninfoOptions {
    PQconninfoOption* options = nullptr;
    ~ConninfoOptions() { PQconninfoFree(options); }
};

} // namespace

bool isPostgresUri(const QString& text) {
    return text.startsWith(kPostgresScheme) || text.startsWith(kShortScheme);
}

Status parsePostgresUri(const QString& uri, PostgresAddress& address) {
    address = PostgresAddress{};
    const Status unreadable = Status::storage(Problem::BadDatabaseAddress, uri);
    const Status password = Status::storage(Problem::PasswordInAddress, {});
    if (!isPostgresUri(uri))
        return unreadable;
    if (mentionsPassword(uri))
        return password;
    char* parseError = nullptr;
    ConninfoOptions parsed{PQconninfoParse(uri.toUtf8().constData(), &parseError)};
    PQfreemem(parseError);
    if (!parsed.options)
        return unreadable;
    bool readable = true;
    bool timeoutGiven = false;
    // The options in the order the URI gives them: libpq lists them in its own order.
    QList<std::pair<qsizetype, QString>> options;
    for (const PQconninfoOption* option = parsed.options; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QString key = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (key == QLatin1String("password"))
            return password;
        if (key == QLatin1String("host"))
            address.host = value;
        else if (key == QLatin1String("port"))
            readable = readPort(value, address.port) && readable;
        else if (key == QLatin1String("user"))
            address.user = value;
        else if (key == QLatin1String("dbname"))
            address.database = value;
        else if (!safeOptionValue(value))
            readable = false;
        else {
            timeoutGiven = timeoutGiven || key == QLatin1String("connect_timeout");
            options.append({uri.indexOf(key + QLatin1Char('=')), key + QLatin1Char('=') + value});
        }
    }
    if (!readable || address.database.isEmpty() || address.database.contains(QLatin1Char('/')))
        return unreadable;
    std::sort(options.begin(), options.end());
    QStringList words;
    if (!timeoutGiven)
        words << QStringLiteral("connect_timeout=%1").arg(kPostgresConnectSeconds);
    for (const auto& option : options)
        words << option.second;
    address.options = words.join(QLatin1Char(';'));
    return {};
}

} // namespace kelvo
