// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive_store.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "archive_database.h"
#include "common/date_text.h"
#include "postgres_bulk_merge.h"
#include "protocol/archive_kind.h"
#include "protocol/variant.h"
#include "record_columns.h"
#include "storage/header_image.h"

namespace kelvo {
namespace {

QString sourceWord(ReadSource source) {
    switch (source) {
    case ReadSource::Port:
        return QStringLiteral("port");
    case ReadSource::Card:
        return QStringLiteral("card");
    case ReadSource::File:
        break;
    }
    return QStringLiteral("file");
}

QStringList valueColumnNames() {
    QStringList names;
    for (const RecordColumn& column : recordValueColumns())
        names << column.sqlName;
    return names;
}

QString placeholders(qsizetype count) {
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// The SQL of one record table: daily records are keyed by day and carry the status byte,
// hourly ones by day and hour (the status byte is the hour).
struct TableSql {
    QString insert;
    QString insertMany; // kRowsPerInsert rows of keys known to be new
    QString countInRange;
    QString select;
    QString update;
};

// Rows per statement where every key is new: far fewer statements to step through, well under
// every engine's limit of bound values.
constexpr int kRowsPerInsert = 64;

TableSql tableSql(bool hourly) {
    const QString table =
        hourly ? QStringLiteral("hourly_records") : QStringLiteral("daily_records");
    const QString third = hourly ? QStringLiteral("hour") : QStringLiteral("status_byte");
    const QString key =
        hourly ? QStringLiteral("(meter, day, hour)") : QStringLiteral("(meter, day)");
    const QString where = hourly ? QStringLiteral("meter = ? AND day = ? AND hour = ?")
                                 : QStringLiteral("meter = ? AND day = ?");
    const QStringList values = valueColumnNames();
    QStringList sets = values;
    if (!hourly)
        sets.prepend(third);
    for (QString& set : sets)
        set += QStringLiteral(" = ?");
    TableSql sql;
    sql.insert = QStringLiteral("INSERT INTO %1 (meter, day, %2, %3, read_id) VALUES (%4) "
                                "ON CONFLICT %5 DO NOTHING")
                     .arg(table, third, values.join(QStringLiteral(", ")),
                          placeholders(values.size() + 4), key);
    QStringList rows;
    for (int row = 0; row < kRowsPerInsert; ++row)
        rows << QStringLiteral("(%1)").arg(placeholders(values.size() + 4));
    sql.insertMany =
        QStringLiteral("INSERT INTO %1 (meter, day, %2, %3, read_id) VALUES %4")
            .arg(table, third, values.join(QStringLiteral(", ")), rows.join(QStringLiteral(", ")));
    sql.countInRange =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE meter = ? AND day >= ? AND day <= ?")
            .arg(table);
    sql.select =
        QStringLiteral("SELECT t.%1, t.%2, t.read_id, r.read_time FROM %3 t JOIN reads r "
                       "ON r.id = t.read_id WHERE t.%4")
            .arg(third, values.join(QStringLiteral(", t.")), table,
                 QString(where).replace(QStringLiteral(" AND "), QStringLiteral(" AND t.")));
    sql.update = QStringLiteral("UPDATE %1 SET %2, read_id = ? WHERE %3")
                     .arg(table, sets.join(QStringLiteral(", ")), where);
    return sql;
}

} // namespace

struct ArchiveStore::Statements {
    explicit Statements(const QSqlDatabase& db)
        : findRead(db), upsertMeter(db), insertRead(db),
          insertChange(db), insertRecord{QSqlQuery(db), QSqlQuery(db)},
          insertMany{QSqlQuery(db), QSqlQuery(db)}, countInRange{QSqlQuery(db), QSqlQuery(db)},
          selectRecord{QSqlQuery(db), QSqlQuery(db)}, updateRecord{QSqlQuery(db), QSqlQuery(db)} {}

    bool prepare(QString& cause) {
        bool ok = findRead.prepare(QStringLiteral("SELECT id FROM reads WHERE sha256 = ?")) &&
                  upsertMeter.prepare(QStringLiteral(
                      "INSERT INTO meters (number, variant, address, owner) VALUES (?, ?, ?, ?) "
                      "ON CONFLICT (number) DO UPDATE SET variant = excluded.variant, "
                      "address = excluded.address, owner = excluded.owner")) &&
                  insertRead.prepare(QStringLiteral(
                      "INSERT INTO reads (meter, kind, read_time, source, file_name, header, "
                      "sha256) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id")) &&
                  insertChange.prepare(QStringLiteral(
                      "INSERT INTO record_changes (meter, day, hour, field, old_value, "
                      "new_value, old_read_id, new_read_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        if (!ok)
            return failed(cause);
        for (int hourly = 0; hourly < 2; ++hourly) {
            const TableSql sql = tableSql(hourly != 0);
            if (!insertRecord[hourly].prepare(sql.insert) ||
                !insertMany[hourly].prepare(sql.insertMany) ||
                !countInRange[hourly].prepare(sql.countInRange) ||
                !selectRecord[hourly].prepare(sql.select) ||
                !updateRecord[hourly].prepare(sql.update))
                return failed(cause);
        }
        return true;
    }

    bool failed(QString& cause) const {
        for (const QSqlQuery* query :
             {&findRead, &upsertMeter, &insertRead, &insertChange, &insertRecord[0],
              &insertRecord[1], &insertMany[0], &insertMany[1], &countInRange[0], &countInRange[1],
              &selectRecord[0], &selectRecord[1], &updateRecord[0], &updateRecord[1]}) {
            if (query->lastError().isValid()) {
                cause = queryCause(*query);
                return false;
            }
        }
        return false;
    }

    QSqlQuery findRead;
    QSqlQuery upsertMeter;
    QSqlQuery insertRead;
    QSqlQuery insertChange;
    // Indexed by "hourly".
    QSqlQuery insertRecord[2];
    QSqlQuery insertMany[2];
    QSqlQuery countInRange[2];
    QSqlQuery selectRecord[2];
    QSqlQuery updateRecord[2];
    QString prepareCause;
    bool prepared = false;
};

QString fileHash(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

ArchiveStore::ArchiveStore(ArchiveDatabase& database, BulkRecordMerge* bulk)
    : database_(database), bulk_(bulk),
      statements_(std::make_unique<Statements>(database.connection())) {
    statements_->prepared = statements_->prepare(statements_->prepareCause);
}

ArchiveStore::~ArchiveStore() = default;

Status ArchiveStore::add(const ArchiveToStore& archive, bool& added) {
    added = false;
    Statements& s = *statements_;
    if (!s.prepared)
        return {StatusCode::StorageFailed, s.prepareCause};
    const QString hash = fileHash(archive.fileBytes);
    s.findRead.bindValue(0, hash);
    if (!s.findRead.exec())
        return {StatusCode::StorageFailed, queryCause(s.findRead)};
    const bool known = s.findRead.next();
    s.findRead.finish();
    if (known)
        return {};
    const MeterHeader& header = archive.header;
    s.upsertMeter.bindValue(0, header.meterNumber);
    s.upsertMeter.bindValue(1, variantName(header.variantCode));
    s.upsertMeter.bindValue(2, archive.address);
    s.upsertMeter.bindValue(3, archive.owner);
    if (!s.upsertMeter.exec())
        return {StatusCode::StorageFailed, queryCause(s.upsertMeter)};
    s.insertRead.bindValue(0, header.meterNumber);
    s.insertRead.bindValue(1, int(header.archiveKind));
    s.insertRead.bindValue(2, header.readTime);
    s.insertRead.bindValue(3, sourceWord(archive.source));
    s.insertRead.bindValue(4, archive.fileName);
    s.insertRead.bindValue(5, QString::fromLatin1(encodeHeaderImage(header).toHex()));
    s.insertRead.bindValue(6, hash);
    if (!s.insertRead.exec() || !s.insertRead.next())
        return {StatusCode::StorageFailed, queryCause(s.insertRead)};
    const qint64 readId = s.insertRead.value(0).toLongLong();
    s.insertRead.finish();
    if (bulk_)
        bulk_->add(archive, readId);
    else if (Status stored = addRecords(archive, readId); !stored.ok())
        return stored;
    added = true;
    return {};
}

namespace {

// A record with its key's day as stored.
struct KeyedRecord {
    const ArchiveRecord* record;
    QString day;
};

// Binds one row of a record table's insert from `position` on; gives the position after it.
int bindRow(QSqlQuery& insert, int position, int meter, const KeyedRecord& row, qint64 readId) {
    insert.bindValue(position++, meter);
    insert.bindValue(position++, row.day);
    insert.bindValue(position++, int(row.record->statusByte));
    for (const RecordColumn& column : recordValueColumns())
        insert.bindValue(position++, storedValue((*row.record).*column.member));
    insert.bindValue(position++, readId);
    return position;
}

// True when the archive names no key twice: then its rows can go in many at a time.
bool keysDistinct(const QList<KeyedRecord>& rows, bool hourly) {
    QSet<QString> keys;
    for (const KeyedRecord& row : rows) {
        const QString key = hourly ? row.day + QString::number(row.record->statusByte) : row.day;
        if (keys.contains(key))
            return false;
        keys.insert(key);
    }
    return true;
}

} // namespace

Status ArchiveStore::addRecords(const ArchiveToStore& archive, qint64 readId) {
    const int slot = isHourlyKind(archive.header.archiveKind) ? 1 : 0;
    const bool hourly = slot == 1;
    const int meter = archive.header.meterNumber;
    QList<KeyedRecord> rows;
    rows.reserve(qsizetype(archive.records.size()));
    QString first;
    QString last;
    for (const auto& record : archive.records) {
        const QDate date = parseDateText(record->dateText);
        // A record with no date has no key; the data file keeps it.
        if (!date.isValid())
            continue;
        rows.append({record.get(), date.toString(Qt::ISODate)});
        if (first.isEmpty() || rows.last().day < first)
            first = rows.last().day;
        if (last.isEmpty() || rows.last().day > last)
            last = rows.last().day;
    }
    if (rows.isEmpty())
        return {};
    // Most archives bring days the database has never seen for their meter: those go in many
    // rows at a time, with no key to compare. The write lock makes the count hold until the
    // commit.
    QSqlQuery& count = statements_->countInRange[slot];
    count.bindValue(0, meter);
    count.bindValue(1, first);
    count.bindValue(2, last);
    if (!count.exec() || !count.next())
        return {StatusCode::StorageFailed, queryCause(count)};
    const bool allNew = count.value(0).toLongLong() == 0 && keysDistinct(rows, hourly);
    count.finish();
    qsizetype next = 0;
    if (allNew) {
        QSqlQuery& many = statements_->insertMany[slot];
        for (; next + kRowsPerInsert <= rows.size(); next += kRowsPerInsert) {
            int position = 0;
            for (qsizetype row = next; row < next + kRowsPerInsert; ++row)
                position = bindRow(many, position, meter, rows[row], readId);
            if (!many.exec())
                return {StatusCode::StorageFailed, queryCause(many)};
        }
    }
    QSqlQuery& insert = statements_->insertRecord[slot];
    for (; next < rows.size(); ++next) {
        bindRow(insert, 0, meter, rows[next], readId);
        if (!insert.exec())
            return {StatusCode::StorageFailed, queryCause(insert)};
        if (insert.numRowsAffected() == 1)
            continue;
        if (Status merged = mergeRecord(*rows[next].record, hourly, meter, rows[next].day, readId,
                                        archive.header.readTime);
            !merged.ok())
            return merged;
    }
    return {};
}

Status ArchiveStore::mergeRecord(const ArchiveRecord& record, bool hourly, int meter,
                                 const QString& day, qint64 readId, double readTime) {
    Statements& s = *statements_;
    QSqlQuery& select = s.selectRecord[hourly ? 1 : 0];
    select.bindValue(0, meter);
    select.bindValue(1, day);
    if (hourly)
        select.bindValue(2, int(record.statusByte));
    if (!select.exec() || !select.next())
        return {StatusCode::StorageFailed, queryCause(select)};
    const QList<RecordColumn>& columns = recordValueColumns();
    ArchiveRecord stored;
    stored.statusByte = std::uint8_t(select.value(0).toInt());
    for (qsizetype i = 0; i < columns.size(); ++i)
        stored.*columns[i].member = valueFromStored(select.value(int(i) + 1));
    const qint64 storedReadId = select.value(int(columns.size()) + 1).toLongLong();
    const double storedReadTime = select.value(int(columns.size()) + 2).toDouble();
    select.finish();

    // The fields that differ, as (name, stored, incoming).
    struct Difference {
        QString field;
        float stored;
        float incoming;
    };
    QList<Difference> differences;
    if (!hourly && stored.statusByte != record.statusByte)
        differences.append({kStatusByteField, float(stored.statusByte), float(record.statusByte)});
    for (const RecordColumn& column : columns) {
        if (!sameStoredValue(stored.*column.member, record.*column.member))
            differences.append({column.fieldName, stored.*column.member, record.*column.member});
    }
    if (differences.isEmpty())
        return {};
    // Equal read times: the read added later wins, which is this one.
    const bool incomingWins = readTime >= storedReadTime;
    for (const Difference& difference : differences) {
        QSqlQuery& change = s.insertChange;
        change.bindValue(0, meter);
        change.bindValue(1, day);
        change.bindValue(2, hourly ? QVariant(int(record.statusByte))
                                   : QVariant(QMetaType::fromType<int>()));
        change.bindValue(3, difference.field);
        change.bindValue(4, storedValue(incomingWins ? difference.stored : difference.incoming));
        change.bindValue(5, storedValue(incomingWins ? difference.incoming : difference.stored));
        change.bindValue(6, incomingWins ? storedReadId : readId);
        change.bindValue(7, incomingWins ? readId : storedReadId);
        if (!change.exec())
            return {StatusCode::StorageFailed, queryCause(change)};
    }
    if (!incomingWins)
        return {};
    QSqlQuery& update = s.updateRecord[hourly ? 1 : 0];
    int position = 0;
    if (!hourly)
        update.bindValue(position++, int(record.statusByte));
    for (const RecordColumn& column : columns)
        update.bindValue(position++, storedValue(record.*column.member));
    update.bindValue(position++, readId);
    update.bindValue(position++, meter);
    update.bindValue(position++, day);
    if (hourly)
        update.bindValue(position, int(record.statusByte));
    if (!update.exec())
        return {StatusCode::StorageFailed, queryCause(update)};
    return {};
}

} // namespace kelvo
