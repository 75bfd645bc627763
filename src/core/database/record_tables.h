// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace kelvo {

// One kind of record, daily or hourly, in every table that keeps it. Daily records are keyed
// by day and carry the status byte; hourly ones by day and hour (the status byte is the hour).
struct RecordTables {
    QString records; // the latest read's values per key
    QString history; // every read's values per key
    QString touched; // temporary: the keys whose history a write has just grown
    QString third;   // the column after the day: status_byte or hour
    bool hourly = false;

    // "meter, day" or "meter, day, hour".
    QString keyList() const;
    // "a.meter = b.meter AND a.day = b.day ..." of the aliases given.
    QString keyMatch(const QString& a, const QString& b) const;
    // The columns that are not the key: the status byte of a daily record and the twelve
    // values.
    QStringList valueColumns() const;
    // The names `db changes` gives those columns, in the same order.
    QStringList fieldNames() const;
};

const RecordTables& recordTables(bool hourly);

} // namespace kelvo
