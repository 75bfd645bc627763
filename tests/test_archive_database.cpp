// SPDX-License-Identifier: GPL-3.0-or-later
// The archive database in the core: its schema, which read wins, idempotent imports, the
// choice of database and the save that reaches it after the data file. Every case runs on
// SQLite and on PostgreSQL.
#include <latch>
#include <thread>
#include <vector>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "common/date_text.h"
#include "common/read_time.h"
#include "database/archive_database.h"
#include "database/archive_import.h"
#include "database/archive_queries.h"
#include "database/database_target.h"
#include "database/stored_archive.h"
#include "messages/status_messages.h"
#include "session/archive_session.h"
#include "storage/data_file.h"
#include "storage/data_file_io.h"
#include "storage/header_image.h"
#include "support/archive_samples.h"
#include "support/database_engines.h"
#include "support/stored_tables.h"
#include "table/data_table.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// A daily data file of meter 77 with `heat` in each of its three records (01..03.03.2007),
// read at `readTime`.
QString dailyFile(const QTemporaryDir& dir, const QString& name, const QDateTime& readTime,
                  float heat) {
    // Each record gets the same heat1, so two files made here differ only in that value and in
    // their read time. The import tests below then see one changed value on each of the three
    // days.
    RecordList records = sampleRecords(3);
    for (auto& record : records)
        record->heat1 = heat;
    // The header sets meter 77, kind 0 and `readTime`; the read time decides which of two
    // competing reads wins.
    const QString path = dir.filePath(name);
    writeBytes(path, encodeDataFile(sampleHeader(77, 0, readTime), records));
    return path;
}

// Meter 77's daily heat1 values and the read time of each record's read, as stored.
QStringList storedHeats(const DatabaseTarget& target) {
    // Opens its own connection on every call, apart from any the imports used, so the rows come
    // from what was stored.
    const auto opened = ArchiveDatabase::open(target);
    // On failure the list holds only the status text, so a failing QCOMPARE prints the cause
    // instead of a bare empty list.
    if (!opened.ok())
        return {statusMessage(opened.status).text};
    QSqlQuery query(opened.value->connection());
    // Joins each stored day to the read that supplied it. The file name shows which read won; the
    // result is ordered by day, e.g. "2007-03-01 6 late.kvd".
    query.exec(QStringLiteral("SELECT d.day, d.heat1, r.file_name FROM daily_records d JOIN "
                              "reads r ON r.id = d.read_id WHERE d.meter = 77 ORDER BY d.day"));
    QStringList rows;
    // Each row is day, heat1 and file name separated by spaces, as the expected lists spell them.
    while (query.next())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString());
    return rows;
}

// Meter 77's recorded changes as "day field old>new", e.g. "2007-03-01 heat1 5>6" when a read with
// 6 replaced one with 5.
QStringList storedChanges(const DatabaseTarget& target) {
    const auto opened = ArchiveDatabase::open(target);
    if (!opened.ok())
        return {statusMessage(opened.status).text};
    // The change history comes from the same query the program uses, read through the opened
    // database.
    const Result<QList<RecordChange>> changes = recordChanges(*opened.value, 77);
    QStringList rows;
    // The two strings fill %1 and %2 in one call; the values then fill %3 and %4 in two more
    // calls, in that order.
    for (const RecordChange& c : changes.value)
        rows << QStringLiteral("%1 %2 %3>%4")
                    .arg(c.date.toString(Qt::ISODate), c.field)
                    .arg(c.oldValue)
                    .arg(c.newValue);
    return rows;
}

// Writes a data file with `records` into `dir` and imports it into `target`.
bool importArchive(const DatabaseTarget& target, const QTemporaryDir& dir, const QString& name,
                   const MeterHeader& header, const RecordList& records) {
    // True only if the file was written and the import counted exactly one added read. A refused
    // file, or one already in the database, makes it false.
    const QString path = dir.filePath(name);
    return writeBytes(path, encodeDataFile(header, records)) &&
           importDataFiles(target, {path}, DataFolder()).added == 1;
}

// Saves the session's archive as a.kvd and waits for the database's write that follows: its
// status, or why there was none.
Status savedToDatabase(ArchiveSession& session) {
    // The spy exists before save() is called, so a write that ends while save() is still running
    // is caught too.
    QSignalSpy ended(&session, &ArchiveSession::databaseWriteEnded);
    // A failed file save comes back as it is; no database write is waited for then.
    if (const Status saved = session.save(QStringLiteral("a.kvd")); !saved.ok())
        return saved;
    // If the signal already came during save(), there is no wait. Otherwise the helper waits up to
    // 60 s and then reports NoAnswer.
    if (ended.isEmpty() && !ended.wait(60000))
        return {StatusCode::NoAnswer, QStringLiteral("no database write ended")};
    // The first argument of the first emission carries the write's Status.
    return ended.first().first().value<Status>();
}

// Opens the target and loads the archive the query selects. A failed open passes its status on
// with an empty archive.
Result<StoredArchive> openedArchive(const DatabaseTarget& target, const StoredRecordsQuery& query) {
    const auto opened = ArchiveDatabase::open(target);
    if (!opened.ok())
        return {opened.status, {}};
    return storedArchive(*opened.value, query);
}

// Two read times a day apart, so any read made at kLater counts as the later one.
const QDateTime kEarlier(QDate(2007, 3, 5), QTime(9, 0));
const QDateTime kLater(QDate(2007, 3, 6), QTime(9, 0));

// The read times of reads a, b and d, which a program of the first schema stored, and of c,
// which comes after the upgrade.
const QDateTime kUpgradeReadTimes[] = {
    QDateTime(QDate(2025, 10, 21), QTime(12, 0)), QDateTime(QDate(2025, 10, 26), QTime(12, 0)),
    QDateTime(QDate(2025, 10, 30), QTime(12, 0)), QDateTime(QDate(2025, 11, 9), QTime(12, 0))};

// What a program of the first schema left of meter 1002's reads a, b and d: 15.10 as d has it,
// where b had changed heat1 from a's and d heat2 from b's; and 16.10 twice in read a, whose
// later record won. Values not named are 0.
QStringList firstSchemaContent() {
    // Ten zeros, one for each column from temp1 through battery_volts in the daily_records insert
    // below.
    const QString zeros = QStringLiteral("0, 0, 0, 0, 0, 0, 0, 0, 0, 0");
    // The meter row comes first because every row after it names meter 1002.
    QStringList sql{QStringLiteral("INSERT INTO meters (number, variant, address, owner) VALUES "
                                   "(1002, 'R2K', '', '')")};
    // The three reads are inserted in the order a, b, d. The daily_records and record_changes rows
    // below refer to them as read ids 1, 2 and 3.
    const char* const names[] = {"a.kvd", "b.kvd", "d.kvd"};
    // The read time is written with 17 significant digits so the stored double comes back
    // unchanged. Each read gets a distinct 64-character sha256 made of one repeated letter.
    for (int i = 0; i < 3; ++i)
        sql << QStringLiteral("INSERT INTO reads (meter, kind, read_time, source, file_name, "
                              "header, sha256) VALUES (1002, 0, %1, 'file', '%2', '%3', '%4')")
                   .arg(QString::number(dateTimeToReadTime(kUpgradeReadTimes[i]), 'g', 17),
                        QLatin1String(names[i]),
                        QString::fromLatin1(
                            encodeHeaderImage(sampleHeader(1002, 0, kUpgradeReadTimes[i])).toHex()),
                        QString(64, QLatin1Char(char('a' + i))));
    // 15.10 belongs to read 3 (d), with heat1 3903.6 and heat2 2. 16.10 belongs to read 1 (a),
    // with heat1 11 and heat2 1. In the change rows a NULL hour marks a daily record. The third
    // change goes from read 1 to read 1, because the day was repeated inside file a.
    sql << QStringLiteral("INSERT INTO daily_records (meter, day, status_byte, heat1, heat2, "
                          "temp1, temp2, temp3, temp4, volume1, volume2, volume3, volume4, "
                          "ambient_temp, battery_volts, read_id) VALUES (1002, '2025-10-15', 0, "
                          "3903.6, 2, %1, 3), (1002, '2025-10-16', 0, 11, 1, %1, 1)")
               .arg(zeros)
        << QStringLiteral("INSERT INTO record_changes (meter, day, hour, field, old_value, "
                          "new_value, old_read_id, new_read_id) VALUES (1002, '2025-10-15', NULL, "
                          "'heat1', 3898.6, 3903.6, 1, 2), (1002, '2025-10-15', NULL, 'heat2', 1, "
                          "2, 2, 3), (1002, '2025-10-16', NULL, 'heat1', 10, 11, 1, 1)");
    return sql;
}

} // namespace

// Every slot runs once for each engine row that initTestCase_data adds, on a database emptied
// before each run.
class ArchiveDatabaseTest : public QObject {
    Q_OBJECT

    // Every case closes its connections before the next: one database, emptied for each.
    DatabaseEngines engines_{DatabaseEngines::Server::Shared, DatabaseEngines::Databases::Emptied};
    // The database of the case running: empty for each.
    DatabaseTarget target_;

    bool onPostgres() const { return target_.isPostgres(); }

private slots:
    // Adds the global "engine" column, so each case runs on SQLite and on PostgreSQL.
    void initTestCase_data() { DatabaseEngines::addRows(); }

    // Before every case, target_ is pointed at an empty database of this row's engine.
    void init() {
        QFETCH_GLOBAL(QString, engine);
        QString error;
        // If the engine cannot be prepared, the case fails with the reason engines_ gives.
        QVERIFY2(engines_.fresh(engine, target_, error), qPrintable(error));
    }

    // The first open of an empty target has to create the whole current schema.
    void newDatabaseGetsTheSchema() {
        const auto opened = ArchiveDatabase::open(target_);
        QVERIFY2(opened.ok(), qPrintable(statusMessage(opened.status).text));
        QSqlQuery query(opened.value->connection());
        if (!onPostgres()) {
            QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        }
        // The newest entry in schema_version must be 2, the version a new database gets.
        QVERIFY(query.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) &&
                query.next());
        QCOMPARE(query.value(0).toInt(), 2);
        const QStringList tables = opened.value->connection().tables();
        // Every one of the seven tables has to exist; a missing one is named in the failure
        // message.
        for (const char* table : {"meters", "reads", "daily_records", "hourly_records",
                                  "daily_record_reads", "hourly_record_reads", "record_changes"})
            QVERIFY2(tables.contains(QLatin1String(table)), table);
    }

    // A collect saves from several threads at once, each opening its own connection: on a new
    // database one of them sets the file up while the others wait, and none is refused.
    void threadsOpeningANewDatabaseAtOnce() {
        // Four threads race to open one new database.
        constexpr int kThreads = 4;
        // The race is lost only now and then: a few new databases make it all but certain.
        const int rounds = onPostgres() ? 2 : 50;
        // Every round after the first needs a new empty database, because the first round's opens
        // have already created the schema.
        for (int round = 0; round < rounds; ++round) {
            if (round > 0) {
                QFETCH_GLOBAL(QString, engine);
                QString error;
                QVERIFY2(engines_.fresh(engine, target_, error), qPrintable(error));
            }
            // The latch releases all threads together, so their opens overlap on the same new
            // database.
            std::latch start(kThreads);
            std::vector<QString> causes(kThreads);
            std::vector<std::thread> threads;
            threads.reserve(kThreads);
            for (int i = 0; i < kThreads; ++i)
                threads.emplace_back([&, i] {
                    start.arrive_and_wait();
                    const auto opened = ArchiveDatabase::open(target_);
                    if (!opened.ok())
                        causes[std::size_t(i)] = statusMessage(opened.status).text;
                });
            for (std::thread& thread : threads)
                thread.join();
            // Any non-empty cause fails the case, naming the round and the refusal text.
            for (const QString& cause : causes)
                QVERIFY2(cause.isEmpty(),
                         qPrintable(QStringLiteral("round %1: %2").arg(round).arg(cause)));
        }
    }

    // A database whose schema is newer than the program's must be refused and left untouched.
    void newerSchemaIsRefusedUnchanged() {
        {
            // The inner scope closes this connection before the open that should be refused.
            const auto opened = ArchiveDatabase::open(target_);
            QVERIFY(opened.ok());
            // Version 7 is recorded beyond the program's own 2, so the next open finds a newer
            // schema.
            QSqlQuery(opened.value->connection())
                .exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (7)"));
        }
        // Only SQLite has a file whose bytes can be compared; on PostgreSQL `before` stays empty
        // and is not checked.
        const QByteArray before = onPostgres() ? QByteArray() : readBytes(target_.path);
        const auto refused = ArchiveDatabase::open(target_);
        QCOMPARE(refused.status.code(), StatusCode::StorageFailed);
        // The refusal text has to name the schema number the database reports, here 7.
        QCOMPARE(statusMessage(refused.status).text,
                 QStringLiteral("База данных создана более новой версией программы (схема 7)"));
        if (!onPostgres())
            QCOMPARE(readBytes(target_.path), before);
    }

    // A database of the first schema kept each key's winning read and the values that lost to
    // it. Upgraded in place, every read it knew of a key is back in the history (each losing
    // read with the values it had where they differed, the rest as the read it lost to), the
    // changes are the same, and a read that comes after the upgrade takes its place among them.
    void firstSchemaIsUpgradedKeepingItsReads() {
        {
            // Opening at schema 1 builds the first schema's tables, which are then filled as an
            // older program left them.
            const auto opened = ArchiveDatabase::open(target_, 1);
            QVERIFY2(opened.ok(), qPrintable(statusMessage(opened.status).text));
            QSqlQuery query(opened.value->connection());
            // Each statement must succeed; a failure shows the SQL and the database's cause.
            for (const QString& sql : firstSchemaContent())
                QVERIFY2(query.exec(sql), qPrintable(sql + QLatin1Char('\n') + queryCause(query)));
        }
        // A plain open upgrades the schema-1 database in place.
        const auto opened = ArchiveDatabase::open(target_);
        QVERIFY2(opened.ok(), qPrintable(statusMessage(opened.status).text));
        {
            QSqlQuery version(opened.value->connection());
            QVERIFY(version.exec(QStringLiteral("SELECT MAX(version) FROM schema_version")) &&
                    version.next());
            QCOMPARE(version.value(0).toInt(), 2);
        }
        // Read a's 15.10 values are restored from the change rows: heat1 3898.6, and heat2 1 as b
        // had it. Read b has 3903.6 and 1, read d has 3903.6 and 2. Day 16.10 shows read a twice,
        // once with the losing heat1 of 10 and once with the winning 11.
        const QStringList tables = storedTables(*opened.value);
        const QString zeros = QStringLiteral(" 0 0 0 0 0 0 0 0 0 0");
        QCOMPARE(tables.filter(QStringLiteral("daily read ")),
                 QStringList({"daily read 1002 2025-10-15 a.kvd 0 0 3898.6 1" + zeros,
                              "daily read 1002 2025-10-15 b.kvd 0 0 3903.6 1" + zeros,
                              "daily read 1002 2025-10-15 d.kvd 0 0 3903.6 2" + zeros,
                              "daily read 1002 2025-10-16 a.kvd -1 0 10 1" + zeros,
                              "daily read 1002 2025-10-16 a.kvd 0 0 11 1" + zeros}));
        // The three change rows must survive the upgrade exactly as they were inserted.
        const QStringList before{"change 1002 2025-10-15 - heat1 3898.6 3903.6 a.kvd b.kvd",
                                 "change 1002 2025-10-15 - heat2 1 2 b.kvd d.kvd",
                                 "change 1002 2025-10-16 - heat1 10 11 a.kvd a.kvd"};
        QCOMPARE(tables.filter(QRegularExpression(QStringLiteral("^change "))), before);

        // Read c is timed 09.11.2025, after d. It has heat1 3898.6 and heat2 2, so it differs from
        // d only in heat1.
        QTemporaryDir dir;
        RecordList late;
        late.push_back(sampleRecord(QStringLiteral("15.10.2025"), 0, 3898.6f, 0.f));
        late.back()->heat2 = 2.f;
        // Importing c must add one read, which now wins 15.10.
        QVERIFY(importArchive(target_, dir, QStringLiteral("c.kvd"),
                              sampleHeader(1002, 0, kUpgradeReadTimes[3]), late));
        QStringList after = before;
        // The one new change is d's 3903.6 replaced by c's 3898.6. Sorting places it second,
        // before the heat2 line, in the order the dump lists changes.
        after << "change 1002 2025-10-15 - heat1 3903.6 3898.6 d.kvd c.kvd";
        after.sort();
        const QStringList upgraded = storedTables(*opened.value);
        QCOMPARE(upgraded.filter(QRegularExpression(QStringLiteral("^change "))), after);
        // The winning daily row for 15.10 now carries c's values and names c.kvd.
        QVERIFY(upgraded.contains("daily 1002 2025-10-15 0 3898.6 2" + zeros + " c.kvd"));
    }

    // The second import offers the same file and a byte-identical copy under another name; neither
    // is added. So content, not the file name, decides that a read is already known.
    void secondImportOfAFileAddsNothing() {
        QTemporaryDir dir;
        const QString file = dailyFile(dir, QStringLiteral("a.kvd"), kEarlier, 5.f);
        const ImportSummary first = importDataFiles(target_, {file}, DataFolder());
        QVERIFY(first.status.ok());
        QCOMPARE(first.added, 1);
        const QString copy = dir.filePath(QStringLiteral("copy.kvd"));
        QVERIFY(QFile::copy(file, copy));
        const ImportSummary again = importDataFiles(target_, {file, copy}, DataFolder());
        QVERIFY(again.status.ok());
        QCOMPARE(again.added, 0);
    }

    // Two reads of one meter disagree about every day: the later read time wins whatever the
    // order of the imports, and the losing values are kept as changes.
    void laterReadWinsInEitherOrder_data() {
        // Both import orders are run, so the winner cannot depend on which file arrives first.
        QTest::addColumn<bool>("laterFirst");
        QTest::newRow("earlier imported first") << false;
        QTest::newRow("later imported first") << true;
    }
    void laterReadWinsInEitherOrder() {
        QFETCH(bool, laterFirst);
        QTemporaryDir dir;
        const QString early = dailyFile(dir, QStringLiteral("early.kvd"), kEarlier, 5.f);
        const QString late = dailyFile(dir, QStringLiteral("late.kvd"), kLater, 6.f);
        const QStringList files = laterFirst ? QStringList{late, early} : QStringList{early, late};
        // Each file alone must add one read, including the earlier file when the later one is
        // already stored.
        for (const QString& file : files)
            QCOMPARE(importDataFiles(target_, {file}, DataFolder()).added, 1);
        // In both orders every day keeps late.kvd's 6.
        QCOMPARE(storedHeats(target_),
                 QStringList(
                     {"2007-03-01 6 late.kvd", "2007-03-02 6 late.kvd", "2007-03-03 6 late.kvd"}));
        // The change always goes from the earlier read's 5 to the later read's 6, even when the
        // earlier file was imported last.
        QCOMPARE(
            storedChanges(target_),
            QStringList({"2007-03-01 heat1 5>6", "2007-03-02 heat1 5>6", "2007-03-03 heat1 5>6"}));
    }

    // Both files carry kEarlier, so only the import order can separate them.
    void equalReadTimesLetTheLaterImportWin() {
        QTemporaryDir dir;
        const QString first = dailyFile(dir, QStringLiteral("first.kvd"), kEarlier, 5.f);
        const QString second = dailyFile(dir, QStringLiteral("second.kvd"), kEarlier, 6.f);
        // Both are added; the second file in the list wins every day, and the first one's 5 is
        // kept as the old value.
        QCOMPARE(importDataFiles(target_, {first, second}, DataFolder()).added, 2);
        QCOMPARE(storedHeats(target_).first(), QStringLiteral("2007-03-01 6 second.kvd"));
        QCOMPARE(storedChanges(target_).first(), QStringLiteral("2007-03-01 heat1 5>6"));
    }

    // Many new days go in many rows at a time; a day named twice in one file still keeps the
    // later record and the earlier one's values as a change.
    void longArchiveWithARepeatedDayKeepsItsLastRecord() {
        // Two hundred daily records starting 01.03.2007; index 150 is 29.07.2007.
        QTemporaryDir dir;
        RecordList records = sampleRecords(200);
        // A copy of day 150 with heat1 9.5 is appended after the last record, so the file names
        // 29.07 twice.
        auto repeated = std::make_unique<ArchiveRecord>(*records[150]);
        repeated->heat1 = 9.5f;
        records.push_back(std::move(repeated));
        const QString path = dir.filePath(QStringLiteral("long.kvd"));
        QVERIFY(writeBytes(path, encodeDataFile(sampleHeader(77, 0, kEarlier), records)));
        QCOMPARE(importDataFiles(target_, {path}, DataFolder()).added, 1);
        const auto opened = ArchiveDatabase::open(target_);
        // Meter 77's daily records with no date bounds.
        const Result<RecordList> stored = storedRecords(*opened.value, {77, false, {}, {}});
        // 201 records in the file give 200 stored days, because the repeated day is kept only
        // once.
        QCOMPARE(stored.value.size(), size_t(200));
        // Day 150 holds the later record's 9.5, and its earlier 250 appears as the only change.
        QCOMPARE(stored.value[150]->heat1, 9.5f);
        QCOMPARE(stored.value[199]->heat1, records[199]->heat1);
        QCOMPARE(storedChanges(target_), QStringList{QStringLiteral("2007-07-29 heat1 250>9.5")});
    }

    // 300 bytes of 'x' cannot be decoded as a data file.
    void badFileIsSkippedAndTheRestImported() {
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad.kvd"));
        QVERIFY(writeBytes(bad, QByteArray(300, 'x')));
        const QString good = dailyFile(dir, QStringLiteral("good.kvd"), kEarlier, 5.f);
        QStringList skipped;
        // The callback runs for each file; files whose step status is not ok are collected as
        // skipped.
        const ImportSummary summary =
            importDataFiles(target_, {bad, good}, DataFolder(), [&](const ImportStep& s) {
                if (!s.skipped.ok())
                    skipped << s.file;
            });
        // One bad file does not fail the whole import: the summary is ok, with one file added and
        // one skipped.
        QVERIFY(summary.status.ok());
        QCOMPARE(summary.added, 1);
        QCOMPARE(summary.skipped, 1);
        QCOMPARE(skipped, QStringList{bad});
    }

    // Values the meter gives as "not a number" come back as such: SQLite keeps no NaN.
    void storedRecordsComeBackAsTheyWere() {
        // 48 hourly records cover 01.03 and 02.03.2007. Records 5 and 6 fall on the first day.
        QTemporaryDir dir;
        RecordList records = sampleRecords(48, true);
        records[5]->temp3 = std::numeric_limits<float>::quiet_NaN();
        records[6]->volume2 = -std::numeric_limits<float>::infinity();
        const QString path = dir.filePath(QStringLiteral("h.kvd"));
        QVERIFY(writeBytes(path, encodeDataFile(sampleHeader(77, 5), records)));
        QCOMPARE(importDataFiles(target_, {path}, DataFolder()).added, 1);
        const auto opened = ArchiveDatabase::open(target_);
        QVERIFY(opened.ok());
        // Only 02.03.2007 is asked for: 24 hours, whose hour 5 is input record 29 (24 + 5).
        const Result<RecordList> stored =
            storedRecords(*opened.value, {77, true, QDate(2007, 3, 2), QDate(2007, 3, 2)});
        QVERIFY(stored.ok());
        QCOMPARE(stored.value.size(), size_t(24));
        const ArchiveRecord& hour5 = *stored.value[5];
        QCOMPARE(hour5.dateText, QStringLiteral("02.03.2007"));
        QCOMPARE(hour5.statusByte, 5);
        QCOMPARE(hour5.heat1, records[29]->heat1);
        // Without bounds the first day comes first, so indices 5 and 6 match the records that
        // carry NaN and minus infinity.
        const Result<RecordList> first = storedRecords(*opened.value, {77, true, {}, {}});
        // NaN never compares equal, so it is checked with isnan instead of QCOMPARE.
        QVERIFY(std::isnan(first.value[5]->temp3));
        QCOMPARE(first.value[6]->volume2, -std::numeric_limits<float>::infinity());
    }

    // A month opened from the database is the file that holds that month: the same header,
    // records and table, whatever other reads overlap it.
    void monthFromTheDatabaseIsTheFileOfThatMonth_data() {
        // The same month check runs on daily and on hourly records.
        QTest::addColumn<bool>("hourly");
        QTest::newRow("daily") << false;
        QTest::newRow("hourly") << true;
    }
    void monthFromTheDatabaseIsTheFileOfThatMonth() {
        QFETCH(bool, hourly);
        QTemporaryDir dir;
        const int kind = hourly ? 5 : 0;
        // An earlier read from February into March, whose March values the later read replaces.
        RecordList older = sampleRecords(hourly ? 24 * 20 : 40, hourly, QDate(2007, 2, 15));
        // heat2 of -1 marks the older read's values; none may show up in the March result.
        for (auto& record : older)
            record->heat2 = -1.f;
        QVERIFY(importArchive(target_, dir, QStringLiteral("old.kvd"),
                              sampleHeader(77, kind, kEarlier), older));
        const RecordList march = sampleRecords(hourly ? 24 * 31 : 31, hourly);
        MeterHeader marchHeader = sampleHeader(77, kind, kLater);
        // A distinct header value shows that the header comes from the March read.
        marchHeader.heat1 = 999.5f;
        QVERIFY(importArchive(target_, dir, QStringLiteral("march.kvd"), marchHeader, march));
        // Another meter's March is no part of it.
        QVERIFY(importArchive(target_, dir, QStringLiteral("other.kvd"),
                              sampleHeader(78, kind, kLater), sampleRecords(5, hourly)));

        // Any day of the month selects that month; 17.03 selects March.
        const Result<StoredArchive> stored =
            openedArchive(target_, monthRecords(77, QDate(2007, 3, 17), hourly));
        QVERIFY2(stored.ok(), qPrintable(statusMessage(stored.status).text));
        // Encoded again, the stored month must equal the March file byte for byte.
        QCOMPARE(encodeDataFile(stored.value.header, stored.value.records),
                 encodeDataFile(marchHeader, march));
        StoredArchive file;
        // The hourly dates are compared against the March file decoded the way the program reads
        // files.
        QVERIFY(decodeDataFile(encodeDataFile(marchHeader, march), file));
        QCOMPARE(stored.value.hourlyDates, file.hourlyDates);
        // For hourly data the table shows one day's page, 09.03.2007; daily data needs no page.
        const QString page = hourly ? QStringLiteral("09.03.2007") : QString();
        const DataTable fromDatabase =
            buildDataTable(stored.value.records, Variant::R2K, kind, page);
        const DataTable fromFile = buildDataTable(file.records, Variant::R2K, kind, page);
        QCOMPARE(fromDatabase.header, fromFile.header);
        QCOMPARE(fromDatabase.rows, fromFile.rows);
        // A table with no rows would make the two comparisons above pass trivially.
        QVERIFY(!fromDatabase.rows.isEmpty());
    }

    // Twelve monthly reads make the year one file of the same records would hold; its header
    // is December's, the newest.
    void yearIsPiecedFromMonthlyReads() {
        QTemporaryDir dir;
        // 365 days from 01.01.2007 are split below into twelve monthly files.
        const RecordList year = sampleRecords(365, false, QDate(2007, 1, 1));
        MeterHeader newest;
        for (int month = 1; month <= 12; ++month) {
            RecordList part;
            for (const auto& record : year) {
                if (parseDateText(record->dateText).month() == month)
                    part.push_back(std::make_unique<ArchiveRecord>(*record));
            }
            // Each month's header is read on the 28th at noon, so December's header is the newest
            // and must head the year.
            newest = sampleHeader(77, 2, QDateTime(QDate(2007, month, 28), QTime(12, 0)));
            QVERIFY(
                importArchive(target_, dir, QStringLiteral("m%1.kvd").arg(month), newest, part));
        }
        // The year rebuilt from the twelve reads must encode exactly like one file of all 365
        // records under December's header.
        const Result<StoredArchive> stored = openedArchive(target_, yearRecords(77, 2007));
        QVERIFY2(stored.ok(), qPrintable(statusMessage(stored.status).text));
        QCOMPARE(encodeDataFile(stored.value.header, stored.value.records),
                 encodeDataFile(newest, year));
        // The daily history of the same meter gives back every day, 365 records.
        const Result<StoredArchive> history = openedArchive(target_, dailyHistory(77));
        QCOMPARE(history.value.records.size(), size_t(365));
    }

    void treeListsMetersWithTheirMonthsAndKinds() {
        QTemporaryDir dir;
        // Daily, 40 days from 20.12.2006, reaching 28.01.2007.
        QVERIFY(importArchive(target_, dir, QStringLiteral("d.kvd"), sampleHeader(77, 0),
                              sampleRecords(40, false, QDate(2006, 12, 20))));
        // Hourly, 48 records on 31.01 and 01.02.2007.
        QVERIFY(importArchive(target_, dir, QStringLiteral("h.kvd"), sampleHeader(77, 5),
                              sampleRecords(48, true, QDate(2007, 1, 31))));
        // Another meter, 12, with one hourly day in April.
        QVERIFY(importArchive(target_, dir, QStringLiteral("o.kvd"), sampleHeader(12, 5),
                              sampleRecords(24, true, QDate(2007, 4, 2))));
        const auto opened = ArchiveDatabase::open(target_);
        QVERIFY(opened.ok());
        const Result<QList<StoredMeterMonths>> tree = storedArchiveTree(*opened.value);
        QVERIFY2(tree.ok(), qPrintable(statusMessage(tree.status).text));
        QStringList lines;
        for (const StoredMeterMonths& meter : tree.value) {
            // Each line is the meter number, the month, and a letter for daily and one for hourly
            // data where the month has them.
            for (const StoredMonth& month : meter.months)
                lines << QStringLiteral("%1 %2 %3%4")
                             .arg(meter.meter.number)
                             .arg(month.month.toString(QStringLiteral("MM.yyyy")),
                                  month.daily ? QStringLiteral("С") : QString(),
                                  month.hourly ? QStringLiteral("Ч") : QString());
        }
        // Meters are listed by number, each with its months in order. January 2007 carries both
        // letters, because the daily and hourly reads both touch it.
        QCOMPARE(lines,
                 (QStringList{"12 04.2007 Ч", "77 12.2006 С", "77 01.2007 СЧ", "77 02.2007 Ч"}));
    }

    // Only three daily days are stored, so any request for hourly records finds none.
    void daysWithoutRecordsOpenNothing() {
        QTemporaryDir dir;
        QVERIFY(importArchive(target_, dir, QStringLiteral("d.kvd"), sampleHeader(77, 0),
                              sampleRecords(3)));
        const Result<StoredArchive> stored =
            openedArchive(target_, monthRecords(77, QDate(2007, 3, 1), true));
        // An empty selection is a StorageFailed status whose text names the meter, not an empty
        // archive.
        QCOMPARE(stored.status.code(), StatusCode::StorageFailed);
        QCOMPARE(statusMessage(stored.status).text,
                 QStringLiteral("В базе нет записей прибора 77 за эти дни"));
        // A meter with no records at all gets the same message with its own number.
        QCOMPARE(statusMessage(openedArchive(target_, yearRecords(78, 2007)).status).text,
                 QStringLiteral("В базе нет записей прибора 78 за эти дни"));
    }

    // The session saves to its data folder and then writes the archive to the target named in its
    // setting.
    void sessionSaveReachesTheDatabaseAfterTheFile() {
        QTemporaryDir dir;
        ArchiveSession session{DataFolder(dir.path())};
        session.setDatabaseSetting(target_.path);
        session.replaceArchive(sampleHeader(77), sampleRecords(4), {}, false);
        // The database write must end ok, with the four records loaded by replaceArchive stored as
        // daily records.
        QVERIFY(savedToDatabase(session).ok());
        const auto opened = ArchiveDatabase::open(target_);
        QVERIFY(opened.ok());
        QCOMPARE(storedRecords(*opened.value, {77, false, {}, {}}).value.size(), size_t(4));
    }

    // The engine's unusable target makes the database write fail after the file is written.
    void sessionSaveKeepsTheFileWhenTheDatabaseFails() {
        QFETCH_GLOBAL(QString, engine);
        QTemporaryDir dir;
        ArchiveSession session{DataFolder(dir.path())};
        session.setDatabaseSetting(DatabaseEngines::unusable(engine, dir));
        session.replaceArchive(sampleHeader(77), sampleRecords(4), {}, false);
        const Status saved = savedToDatabase(session);
        // The status is StorageFailed. Its message starts with a fixed phrase followed by the
        // database's cause.
        QCOMPARE(saved.code(), StatusCode::StorageFailed);
        QVERIFY2(statusMessage(saved).text.startsWith(
                     QStringLiteral("Архив сохранен в файл, но не записан в базу: ")),
                 qPrintable(statusMessage(saved).text));
        // The failed database write does not undo the file save: the session stays saved and a.kvd
        // is a valid data file.
        QVERIFY(session.dataSaved());
        QVERIFY(isDataFile(dir.filePath(QStringLiteral("a.kvd"))));
    }

    void sessionWithTheDatabaseOffWritesOnlyTheFile() {
        QTemporaryDir dir;
        ArchiveSession session{DataFolder(dir.path())};
        // "off" as the setting turns the database write off.
        session.setDatabaseSetting(QStringLiteral("off"));
        session.replaceArchive(sampleHeader(77), sampleRecords(4), {}, false);
        // Even with the database off, the session must end its write with an ok status; otherwise
        // the helper would wait a minute and return NoAnswer.
        QVERIFY(savedToDatabase(session).ok());
        // No SQLite file may appear in the data folder when the database is off.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("archive.sqlite3"))));
    }
};

// No GUI is needed; QSignalSpy::wait still runs the event loop this main provides.
QTEST_GUILESS_MAIN(ArchiveDatabaseTest)
#include "test_archive_database.moc"
