// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_history_migration.h"

#include "record_columns.h"
#include "record_merge_rule.h"
#include "record_tables.h"

namespace kelvo {
namespace {

// A losing read's own values were kept only where they differed; deeper than this, a chain of
// reads each lost to the next can only be a damaged table.
constexpr int kDeepestLoss = 1000;

QString createHistory(const RecordTables& t, const SqlDialect& dialect) {
    QStringList values;
    for (const RecordColumn& column : recordValueColumns())
        values << column.sqlName + QStringLiteral(" REAL");
    return QStringLiteral("CREATE TABLE %1 (meter INTEGER NOT NULL, day DATE NOT NULL, %2 "
                          "SMALLINT NOT NULL, %3, read_id INTEGER NOT NULL REFERENCES reads(id), "
                          "record_index INTEGER NOT NULL, PRIMARY KEY (%4, read_id, "
                          "record_index))%5")
        .arg(t.history, t.third, values.join(QStringLiteral(", ")), t.keyList(),
             dialect.keyedTableOptions);
}

QString hourCondition(const RecordTables& t) {
    return t.hourly ? QStringLiteral("hour IS NOT NULL") : QStringLiteral("hour IS NULL");
}

// Every key's winning read, as the record table holds it.
QString copyWinners(const RecordTables& t) {
    const QString row = QStringLiteral("%1, %2, read_id")
                            .arg(t.keyList(), t.valueColumns().join(QStringLiteral(", ")));
    return QStringLiteral("INSERT INTO %1 (%2, record_index) SELECT %2, 0 FROM %3")
        .arg(t.history, row, t.records);
}

// Every read that lost: the read it lost to, whose values are known first (the winner) or
// are rebuilt the same way before it, with the fields that differed put back. Where a read's
// own earlier record of the key lost to its later one, that earlier record comes before it.
QString rebuildLosers(const RecordTables& t) {
    const QStringList columns = t.valueColumns();
    const QStringList fields = t.fieldNames();
    QStringList pivot;
    QStringList restored;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        pivot << QStringLiteral("MAX(CASE WHEN field = '%1' THEN 1 ELSE 0 END) AS has_%2, "
                                "MAX(CASE WHEN field = '%1' THEN old_value END) AS lost_%2")
                     .arg(fields[i], columns[i]);
        restored << QStringLiteral("CAST(CASE WHEN l.has_%1 = 1 THEN l.lost_%1 ELSE h.%1 END AS "
                                   "%2)")
                        .arg(columns[i], columns[i] == QLatin1String("status_byte")
                                             ? QStringLiteral("SMALLINT")
                                             : QStringLiteral("REAL"));
    }
    const QString key = t.keyList();
    const QString row = QStringLiteral("%1, %2").arg(key, columns.join(QStringLiteral(", ")));
    QStringList lostKey;
    for (const QString& column : key.split(QStringLiteral(", ")))
        lostKey << QStringLiteral("l.") + column;
    return QStringLiteral(
               "WITH RECURSIVE lost AS (SELECT %1, old_read_id, new_read_id, CASE WHEN "
               "old_read_id = new_read_id THEN -1 ELSE 0 END AS record_index, %2 FROM "
               "record_changes WHERE %3 GROUP BY %1, old_read_id, new_read_id), held (%4, "
               "read_id, record_index, depth) AS (SELECT %4, read_id, 0, 0 FROM %5 WHERE (%1) IN "
               "(SELECT %1 FROM lost) UNION ALL SELECT %6, %7, l.old_read_id, l.record_index, "
               "h.depth + 1 FROM lost l JOIN held h ON %8 AND h.read_id = l.new_read_id AND "
               "h.record_index = 0 WHERE h.depth < %9) INSERT INTO %10 (%4, read_id, "
               "record_index) SELECT %4, read_id, record_index FROM held WHERE depth > 0 ON "
               "CONFLICT DO NOTHING")
        .arg(key, pivot.join(QStringLiteral(", ")), hourCondition(t), row, t.records,
             lostKey.join(QStringLiteral(", ")), restored.join(QStringLiteral(", ")),
             t.keyMatch(QStringLiteral("h"), QStringLiteral("l")))
        .arg(kDeepestLoss)
        .arg(t.history);
}

// record_changes anew, by the merge rule, for every key that had any.
QStringList remakeChanges(const RecordTables& t) {
    QStringList statements{
        touchedKeysTable(t.hourly),
        QStringLiteral("INSERT INTO %1 (%2) SELECT DISTINCT %2 FROM record_changes WHERE %3")
            .arg(t.touched, t.keyList(), hourCondition(t))};
    return statements + mergeTouchedKeys(t.hourly);
}

} // namespace

QStringList recordHistorySchema(const SqlDialect& dialect) {
    QStringList statements;
    for (const bool hourly : {false, true}) {
        const RecordTables& t = recordTables(hourly);
        statements << createHistory(t, dialect) << copyWinners(t) << rebuildLosers(t);
    }
    for (const bool hourly : {false, true})
        statements << remakeChanges(recordTables(hourly));
    return statements;
}

} // namespace kelvo
