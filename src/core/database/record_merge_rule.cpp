// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_merge_rule.h"

#include "record_tables.h"

namespace kelvo {
namespace {

QStringList prefixed(const QStringList& names, const QString& prefix) {
    QStringList result;
    for (const QString& name : names)
        result << prefix + name;
    return result;
}

// The history rows of the touched keys with the read time of each, as "h" and "r". The
// touched keys lead: SQLite knows nothing of a temporary table's size, would rather walk the
// whole history in key order than sort, and takes CROSS JOIN as the order to join in.
QString touchedHistory(const RecordTables& t) {
    return QStringLiteral("%1 u CROSS JOIN %2 h CROSS JOIN reads r WHERE %3 AND r.id = h.read_id")
        .arg(t.touched, t.history, t.keyMatch(QStringLiteral("h"), QStringLiteral("u")));
}

// The order of a key's reads; "DESC" puts the last first.
QString readOrder(const RecordTables& t, const QString& direction) {
    return QStringLiteral("PARTITION BY %1 ORDER BY r.read_time%2, h.read_id%2, h.record_index%2")
        .arg(prefixed(t.keyList().split(QStringLiteral(", ")), QStringLiteral("h."))
                 .join(QStringLiteral(", ")),
             direction);
}

// Every record_changes row of the touched keys goes: they are made anew.
QString dropChanges(const RecordTables& t) {
    return QStringLiteral("DELETE FROM record_changes WHERE hour IS %1 AND (%2) IN (SELECT %2 "
                          "FROM %3)")
        .arg(t.hourly ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"), t.keyList(),
             t.touched);
}

// Each read of a touched key beside the one before it; then one row per field, kept where
// the two differ (two missing values are the same value).
QString addChanges(const RecordTables& t) {
    const QStringList columns = t.valueColumns();
    const QStringList fields = t.fieldNames();
    QStringList current;
    QStringList previous;
    QStringList differs;
    QStringList fieldRows;
    QString oldValue = QStringLiteral("CASE f.field");
    QString newValue = QStringLiteral("CASE f.field");
    for (qsizetype i = 0; i < columns.size(); ++i) {
        current << QStringLiteral("CAST(h.%1 AS REAL) AS %1").arg(columns[i]);
        previous << QStringLiteral("CAST(LAG(h.%1) OVER w AS REAL) AS old_%1").arg(columns[i]);
        differs << QStringLiteral("old_%1 IS DISTINCT FROM %1").arg(columns[i]);
        fieldRows << QStringLiteral("SELECT '%1' AS field").arg(fields[i]);
        oldValue += QStringLiteral(" WHEN '%1' THEN p.old_%2").arg(fields[i], columns[i]);
        newValue += QStringLiteral(" WHEN '%1' THEN p.%2").arg(fields[i], columns[i]);
    }
    oldValue += QStringLiteral(" END");
    newValue += QStringLiteral(" END");
    const QString hour =
        t.hourly ? QStringLiteral("p.hour") : QStringLiteral("CAST(NULL AS SMALLINT)");
    // Most reads of a key repeat the one before: those pairs go before they are taken apart
    // field by field.
    const QString pairs =
        QStringLiteral("SELECT * FROM (SELECT %1, h.read_id, LAG(h.read_id) OVER w AS "
                       "old_read_id, %2, %3 FROM %4 WINDOW w AS (%5)) q WHERE old_read_id IS NOT "
                       "NULL AND (%6)")
            .arg(prefixed(t.keyList().split(QStringLiteral(", ")), QStringLiteral("h."))
                     .join(QStringLiteral(", ")),
                 current.join(QStringLiteral(", ")), previous.join(QStringLiteral(", ")),
                 touchedHistory(t), readOrder(t, QString()), differs.join(QStringLiteral(" OR ")));
    return QStringLiteral(
               "INSERT INTO record_changes (meter, day, hour, field, old_value, new_value, "
               "old_read_id, new_read_id) SELECT meter, day, hour, field, old_value, new_value, "
               "old_read_id, new_read_id FROM (SELECT p.meter, p.day, %1 AS hour, f.field, %2 AS "
               "old_value, %3 AS new_value, p.old_read_id, p.read_id AS new_read_id FROM (%4) p "
               "CROSS JOIN (%5) f) c WHERE old_value IS DISTINCT FROM new_value")
        .arg(hour, oldValue, newValue, pairs, fieldRows.join(QStringLiteral(" UNION ALL ")));
}

// The last read of each touched key into the record table.
QString keepLastRead(const RecordTables& t) {
    const QStringList columns = t.valueColumns();
    const QString row =
        QStringLiteral("%1, %2, read_id").arg(t.keyList(), columns.join(QStringLiteral(", ")));
    QStringList sets;
    for (const QString& column : columns + QStringList{QStringLiteral("read_id")})
        sets << QStringLiteral("%1 = excluded.%1").arg(column);
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM (SELECT %3, ROW_NUMBER() OVER (%4) "
                          "AS place FROM %5) l WHERE place = 1 ON CONFLICT (%6) DO UPDATE SET %7")
        .arg(t.records, row,
             prefixed(row.split(QStringLiteral(", ")), QStringLiteral("h."))
                 .join(QStringLiteral(", ")),
             readOrder(t, QStringLiteral(" DESC")), touchedHistory(t), t.keyList(),
             sets.join(QStringLiteral(", ")));
}

} // namespace

QString touchedKeysTable(bool hourly) {
    const RecordTables& t = recordTables(hourly);
    return QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (meter INTEGER NOT NULL, day "
                          "DATE NOT NULL%2, PRIMARY KEY (%3))")
        .arg(t.touched, hourly ? QStringLiteral(", hour SMALLINT NOT NULL") : QString(),
             t.keyList());
}

QStringList mergeTouchedKeys(bool hourly) {
    const RecordTables& t = recordTables(hourly);
    return {dropChanges(t), addChanges(t), keepLastRead(t),
            QStringLiteral("DELETE FROM %1").arg(t.touched)};
}

} // namespace kelvo
