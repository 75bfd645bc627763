// SPDX-License-Identifier: GPL-3.0-or-later
#include "postgres_copy.h"

#include <libpq-fe.h>

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

namespace kelvo {
namespace {

// libpq is given the data in pieces of this size, so that a large import never needs a
// second copy of it in one block.
constexpr qsizetype kPiece = 1 << 20;

// Accepts only a lower-case letter or underscore followed by lower-case letters, digits or
// underscores, because the name goes unquoted into the COPY text: "read_id" passes, while
// "Read_Id", "2x" and "a b" are refused.
bool plainName(const QString& name) {
    static const QRegularExpression word(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return word.match(name).hasMatch();
}

// Gives the libpq connection behind an open QPSQL database, or null for another driver, a closed
// database, or a handle whose type name is neither spelling, so the cast below only ever meets a
// pointer to PGconn.
PGconn* connectionOf(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QPSQL"))
        return nullptr;
    // The driver names the type by libpq's struct: "pg_conn*" (PGconn is its typedef).
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    // The variant holds the pointer itself, so its data is read as a PGconn* and dereferenced.
    return *static_cast<PGconn* const*>(handle.constData());
}

// Takes the connection's last libpq error text, with its line breaks and runs of blanks folded
// into single spaces.
Status copyFailure(PGconn* connection) {
    return Status::storage(Problem::DatabaseFailed, {},
                           QString::fromUtf8(PQerrorMessage(connection)).simplified());
}

} // namespace

// Puts a tab before every field but the first of a row: endRow and clear reset rowStarted_, so the
// fields 1, 2 and 3 give "1\t2\t3".
void CopyRows::separate() {
    if (rowStarted_)
        data_ += '\t';
    rowStarted_ = true;
}

CopyRows& CopyRows::field(const QByteArray& utf8) {
    separate();
    // Only the backslash, tab, line feed and carriage return are escaped, as COPY's text form
    // reads them as separators; other bytes, multibyte UTF-8 included, pass unchanged, so
    // "a<tab>b" is written as "a\tb".
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            data_ += "\\\\";
            break;
        case '\t':
            data_ += "\\t";
            break;
        case '\n':
            data_ += "\\n";
            break;
        case '\r':
            data_ += "\\r";
            break;
        default:
            data_ += c;
        }
    }
    return *this;
}

CopyRows& CopyRows::field(const QString& value) {
    // Only a null string becomes \N; an empty non-null string falls through and gives an empty
    // field.
    if (value.isNull()) {
        separate();
        data_ += "\\N";
        return *this;
    }
    return field(value.toUtf8());
}

CopyRows& CopyRows::field(qint64 value) {
    separate();
    data_ += QByteArray::number(value);
    return *this;
}

void CopyRows::endRow() {
    data_ += '\n';
    rowStarted_ = false;
    ++rows_;
}

void CopyRows::clear() {
    data_.clear();
    rows_ = 0;
    rowStarted_ = false;
}

Status copyIntoTable(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                     const CopyRows& rows) {
    PGconn* connection = connectionOf(db);
    if (!connection)
        return {StatusCode::StorageFailed,    Problem::DatabaseFailed, {}, {}, {},
                Problem::NoPostgresConnection};
    // The names are checked before they reach the statement text, and an empty column list is
    // refused too.
    bool named = plainName(table) && !columns.isEmpty();
    for (const QString& column : columns)
        named = named && plainName(column);
    if (!named)
        return {StatusCode::StorageFailed, Problem::DatabaseFailed, {}, {}, {},
                Problem::BadTableName};

    const QByteArray statement = QStringLiteral("COPY %1 (%2) FROM STDIN")
                                     .arg(table, columns.join(QLatin1Char(',')))
                                     .toUtf8();
    // The server answers PGRES_COPY_IN only when it waits for data; any other status ends here
    // with the connection's error text.
    PGresult* started = PQexec(connection, statement.constData());
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    PQclear(started);
    if (!copying)
        return copyFailure(connection);

    const QByteArray& data = rows.data();
    bool sent = true;
    // A piece is at most 1 MiB, so the int cast holds: 2.5 MiB goes as 1 MiB, 1 MiB and 0.5 MiB,
    // and the loop stops at the first piece libpq does not take.
    for (qsizetype at = 0; sent && at < data.size(); at += kPiece) {
        const qsizetype size = std::min(kPiece, data.size() - at);
        sent = PQputCopyData(connection, data.constData() + at, int(size)) == 1;
    }
    // An unsent piece ends the copy with an error of our own, which undoes all of it.
    if (PQputCopyEnd(connection, sent ? nullptr : "kelvo: copy broken off") != 1)
        return copyFailure(connection);
    Status status;
    // Every result must be read until null before the connection takes commands again; only the
    // first failure is kept.
    while (PGresult* result = PQgetResult(connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && status.ok())
            status = copyFailure(connection);
        PQclear(result);
    }
    return status;
}

} // namespace kelvo
