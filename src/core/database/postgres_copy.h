// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "common/status.h"

class QSqlDatabase;

namespace kelvo {

// Rows for a COPY in PostgreSQL's text form: fields between tabs, one row to a line, "\N"
// for a missing value, and the tab, line breaks and backslash escaped inside a field.
class CopyRows {
public:
    // A field of the row being built; a null string is a missing value.
    CopyRows& field(const QString& value);
    CopyRows& field(qint64 value);
    CopyRows& field(const QByteArray& utf8);
    // Ends the row.
    void endRow();

    const QByteArray& data() const { return data_; }
    qint64 rows() const { return rows_; }
    void clear();

private:
    void separate();

    QByteArray data_;
    qint64 rows_ = 0;
    bool rowStarted_ = false;
};

// Sends `rows` into `table` (`columns` in their order) with COPY ... FROM STDIN on the
// connection of Qt's PostgreSQL driver that `db` holds, inside whatever transaction is open
// there: Qt's driver has no COPY of its own, and a temporary table lives in one session only.
// Table and column names are the program's own: plain lower-case words.
Status copyIntoTable(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                     const CopyRows& rows);

} // namespace kelvo
