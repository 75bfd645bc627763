// SPDX-License-Identifier: GPL-3.0-or-later
// Which read a key keeps does not depend on the order the reads arrive in: the same reads,
// brought in oldest first, newest first or with a late one last, by single saves, by an import
// per file or by one import of them all, on SQLite and on PostgreSQL, leave the same records,
// the same history of reads and the same changes.
#include <algorithm>
#include <limits>
#include <numeric>

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "database/archive_database.h"
#include "database/archive_import.h"
#include "database/archive_store.h"
#include "storage/data_file.h"
#include "support/archive_samples.h"
#include "support/database_engines.h"
#include "support/stored_tables.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// One record: its date, its status byte (the hour of an hourly record) and the two values
// the cases tell apart; the other values are the same in every record.
struct RecordValues {
    // The date in the dd.MM.yyyy form the helpers below pass to sampleRecord.
    QString date;
    // The status byte of a daily record or the hour of an hourly one; the damaged-hour case sets
    // it to 33.
    int third = 0;
    float heat1 = 0;
    // Defaults to 1, so a case only sets it where heat2 changes or goes missing.
    float heat2 = 1.f;
};

// One read, as a data file of its own.
struct ReadFile {
    // The file name also names the read in the expected change lines, as their last two fields.
    QString name;
    int meter = 0;
    int kind = 0;
    QDateTime readTime;
    QList<RecordValues> records;
};

// A missing value; as a float it never equals itself, so only the encoded tables show whether two
// reads agree on it.
constexpr float kMissing = std::numeric_limits<float>::quiet_NaN();

// Apart from heat1, heat2 and the date and third byte, each record gets the same values, so a
// change can only come from the fields a case sets.
RecordList recordsOf(const ReadFile& read) {
    RecordList records;
    for (const RecordValues& values : read.records) {
        auto record = sampleRecord(values.date, values.third, values.heat1, -5.f);
        record->heat2 = values.heat2;
        record->volume1 = 812.5f;
        records.push_back(std::move(record));
    }
    return records;
}

MeterHeader headerOf(const ReadFile& read) {
    return sampleHeader(read.meter, read.kind, read.readTime);
}

// The ways reads come into the database.
enum class Path { SingleSaves, ImportPerFile, OneImport };

// OneImport breaks out of the switch to the final return, so every enum value gets a name.
const char* pathName(Path path) {
    switch (path) {
    case Path::SingleSaves:
        return "single saves";
    case Path::ImportPerFile:
        return "an import per file";
    case Path::OneImport:
        break;
    }
    return "one import";
}

// The orders the cases arrive in: oldest first, newest first, and the read of the middle
// read time last. Reads of one read time keep their order in the case, since there the one
// imported later wins.
QList<QList<qsizetype>> arrivalOrders(const QList<ReadFile>& reads) {
    // Reads are grouped by read time in their case order: the five-read case gives groups [0, 1],
    // [2, 3] and [4] for three times.
    QList<QList<qsizetype>> groups;
    QList<QDateTime> times;
    for (qsizetype i = 0; i < reads.size(); ++i) {
        // A read time met before adds the read to that group, so reads of one time stay together
        // and keep their case order.
        const qsizetype at = times.indexOf(reads[i].readTime);
        if (at >= 0) {
            groups[at] << i;
            continue;
        }
        times << reads[i].readTime;
        groups << QList<qsizetype>{i};
    }
    // The group numbers, sorted by their read times, are the oldest-first order; the times of the
    // groups all differ, so the sort has no ties.
    QList<qsizetype> byTime(groups.size());
    std::iota(byTime.begin(), byTime.end(), 0);
    std::sort(byTime.begin(), byTime.end(),
              [&](qsizetype a, qsizetype b) { return times[a] < times[b]; });
    // Newest first reverses the groups but not the reads inside a group, which still follow their
    // case order.
    QList<qsizetype> newest(byTime.rbegin(), byTime.rend());
    QList<qsizetype> lateMiddle = byTime;
    // The middle group moves to the end: for groups 0, 1 and 2 this gives 0, 2, 1, so the
    // five-read case arrives as k, l, m, n, o.
    lateMiddle.move(lateMiddle.size() / 2, lateMiddle.size() - 1);
    QList<QList<qsizetype>> orders;
    for (const QList<qsizetype>& groupOrder : {byTime, newest, lateMiddle}) {
        QList<qsizetype> order;
        for (const qsizetype group : groupOrder)
            order << groups[group];
        // Duplicate orders are dropped: with two groups the middle one is already last, so a case
        // with read times e, then f and g, is run in only two orders.
        if (!orders.contains(order))
            orders << order;
    }
    return orders;
}

bool saveOneByOne(const DatabaseTarget& target, const QStringList& paths,
                  const QList<ReadFile>& reads, QString& error) {
    for (qsizetype i = 0; i < reads.size(); ++i) {
        // The database is opened again for each read, so each save starts from what the last one
        // committed and closed.
        const auto opened = ArchiveDatabase::open(target);
        if (!opened.ok()) {
            error = opened.status.cause();
            return false;
        }
        ArchiveDatabase& database = *opened.value;
        const MeterHeader header = headerOf(reads[i]);
        const RecordList records = recordsOf(reads[i]);
        const QByteArray bytes = readBytes(paths[i]);
        // No description: empty, as a data folder without one gives.
        const ArchiveToStore archive{header,
                                     records,
                                     bytes,
                                     reads[i].name,
                                     ReadSource::File,
                                     QStringLiteral(""),
                                     QStringLiteral("")};
        bool added = false;
        if (const Status begun = database.beginWrite(); !begun.ok()) {
            error = begun.cause();
            return false;
        }
        const Status stored = ArchiveStore(database).add(archive, added);
        // A read that is not added fails the case as well, since every read here is meant to be
        // stored; its transaction is rolled back first.
        if (!stored.ok() || !added) {
            database.rollback();
            error = stored.cause();
            return false;
        }
        if (const Status committed = database.commit(); !committed.ok()) {
            error = committed.cause();
            return false;
        }
    }
    return true;
}

// Brings `reads` (their files at `paths`) into the database of `target` in their order.
bool bringIn(const DatabaseTarget& target, Path path, const QStringList& paths,
             const QList<ReadFile>& reads, QString& error) {
    if (path == Path::SingleSaves)
        return saveOneByOne(target, paths, reads, error);
    // One import takes all the paths in one list; an import per file makes a list of one path for
    // each.
    const QList<QStringList> imports = path == Path::OneImport ? QList<QStringList>{paths} : [&] {
        QList<QStringList> each;
        for (const QString& file : paths)
            each << QStringList{file};
        return each;
    }();
    for (const QStringList& files : imports) {
        const ImportSummary summary = importDataFiles(target, files, DataFolder());
        // An import that adds fewer files than it was given fails the case, even when its status
        // is ok.
        if (!summary.status.ok() || summary.added != files.size()) {
            error = summary.status.cause();
            return false;
        }
    }
    return true;
}

// The lines of `a` that `b` lacks and the other way round, for a message.
QString difference(const QStringList& a, const QStringList& b) {
    // Lines only in `a` are marked "- " and lines only in `b` "+ ", each list in its own order;
    // with the reference as `a`, "-" marks what a run lost.
    QStringList lines;
    for (const QString& line : a) {
        if (!b.contains(line))
            lines << QStringLiteral("- ") + line;
    }
    for (const QString& line : b) {
        if (!a.contains(line))
            lines << QStringLiteral("+ ") + line;
    }
    return lines.join(QLatin1Char('\n'));
}

// For a daily record the third byte is the status, zero unless a case sets it.
RecordValues day(const char* date, float heat1, float heat2 = 1.f, int status = 0) {
    return {QString::fromLatin1(date), status, heat1, heat2};
}

RecordValues hour(const char* date, int hour, float heat1, float heat2 = 1.f) {
    return {QString::fromLatin1(date), hour, heat1, heat2};
}

// A text that does not fit the format gives an invalid QDateTime.
QDateTime at(const char* dateTime) {
    return QDateTime::fromString(QString::fromLatin1(dateTime), QStringLiteral("dd.MM.yyyy hh:mm"));
}

} // namespace

// Lets lists of ReadFile go into a test data column through QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(ReadFile)

class ReadOrderTest : public QObject {
    Q_OBJECT

    // Every case closes its database before the next: one database, emptied for each.
    DatabaseEngines engines_{DatabaseEngines::Server::Shared, DatabaseEngines::Databases::Emptied};

private slots:
    // Each case: the reads, the changes every way of bringing them in must keep, as
    // "change METER DAY HOUR FIELD OLD NEW OLD-READ NEW-READ", and how many keys they hold.
    void sameTablesWhateverTheOrderPathAndEngine_data() {
        QTest::addColumn<QList<ReadFile>>("reads");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("keys");
        // Meter 1002's value for 15.10 goes from a to b and back in c, so two changes are kept and
        // five days hold keys, 14 to 18.
        QTest::newRow("a value that goes back")
            << QList<ReadFile>{{"a.kvd",
                                1002,
                                0,
                                at("21.10.2025 12:00"),
                                {day("14.10.2025", 3890.1f), day("15.10.2025", 3898.6f),
                                 day("16.10.2025", 3905.f)}},
                               {"b.kvd",
                                1002,
                                0,
                                at("26.10.2025 12:00"),
                                {day("15.10.2025", 3903.6f), day("16.10.2025", 3905.f),
                                 day("17.10.2025", 3910.2f)}},
                               {"c.kvd",
                                1002,
                                0,
                                at("09.11.2025 12:00"),
                                {day("15.10.2025", 3898.6f), day("16.10.2025", 3905.f),
                                 day("17.10.2025", 3910.2f), day("18.10.2025", 3915.f)}}}
            << QStringList{"change 1002 2025-10-15 - heat1 3898.6 3903.6 a.kvd b.kvd",
                           "change 1002 2025-10-15 - heat1 3903.6 3898.6 b.kvd c.kvd"}
            << 5;
        // q holds hour 23 twice, and the later record in q wins over the earlier, giving a change
        // from q to q; the hours 22, 23 and 0 make three keys.
        QTest::newRow("an hour twice in one read, a value missing")
            << QList<ReadFile>{{"p.kvd",
                                7,
                                5,
                                at("05.03.2007 09:00"),
                                {hour("04.03.2007", 22, 10.f), hour("04.03.2007", 23, 11.f)}},
                               {"q.kvd",
                                7,
                                5,
                                at("05.03.2007 12:00"),
                                {hour("04.03.2007", 23, 11.f, kMissing),
                                 hour("04.03.2007", 23, 12.f, kMissing),
                                 hour("05.03.2007", 0, 13.f)}},
                               {"r.kvd",
                                7,
                                5,
                                at("06.03.2007 09:00"),
                                {hour("04.03.2007", 22, 10.f),
                                 hour("04.03.2007", 23, 12.f, kMissing),
                                 hour("05.03.2007", 0, 13.f, 2.f)}}}
            << QStringList{"change 7 2007-03-04 23 heat2 1 - p.kvd q.kvd",
                           "change 7 2007-03-04 23 heat1 11 12 q.kvd q.kvd",
                           "change 7 2007-03-05 0 heat2 1 2 q.kvd r.kvd"}
            << 3;
        // f and g share a read time, so only their case order, kept by arrivalOrders, makes g the
        // one that wins over f.
        QTest::newRow("the status byte, and equal read times")
            << QList<ReadFile>{{"e.kvd",
                                9,
                                0,
                                at("05.03.2007 09:00"),
                                {day("01.03.2007", 5.f, 1.f, 0)}},
                               {"f.kvd",
                                9,
                                0,
                                at("06.03.2007 09:00"),
                                {day("01.03.2007", 5.f, 1.f, 4)}},
                               {"g.kvd",
                                9,
                                0,
                                at("06.03.2007 09:00"),
                                {day("01.03.2007", 6.f, 1.f, 4)}}}
            << QStringList{"change 9 2007-03-01 - statusByte 0 4 e.kvd f.kvd",
                           "change 9 2007-03-01 - heat1 5 6 f.kvd g.kvd"}
            << 1;
        // Two meters, one daily and one hourly, share read times; the reads at 11.03 come last in
        // one order, after m.
        QTest::newRow("daily and hourly meters together, a read late between two")
            << QList<ReadFile>{{"k.kvd",
                                11,
                                0,
                                at("10.03.2007 09:00"),
                                {day("01.03.2007", 1.f), day("02.03.2007", 2.f)}},
                               {"l.kvd",
                                12,
                                5,
                                at("10.03.2007 09:00"),
                                {hour("01.03.2007", 5, 7.f)}},
                               {"n.kvd",
                                12,
                                5,
                                at("11.03.2007 09:00"),
                                {hour("01.03.2007", 5, 7.5f), hour("01.03.2007", 6, 8.f)}},
                               {"o.kvd",
                                11,
                                0,
                                at("11.03.2007 09:00"),
                                {day("01.03.2007", 1.f), day("02.03.2007", 2.25f)}},
                               {"m.kvd",
                                11,
                                0,
                                at("12.03.2007 09:00"),
                                {day("02.03.2007", 2.5f), day("03.03.2007", 3.f)}}}
            << QStringList{"change 11 2007-03-02 - heat1 2 2.25 k.kvd o.kvd",
                           "change 11 2007-03-02 - heat1 2.25 2.5 o.kvd m.kvd",
                           "change 12 2007-03-01 5 heat1 7 7.5 l.kvd n.kvd"}
            << 5;
        // A damaged record's hour byte may be anything; its key is still its own.
        QTest::newRow("an hour byte beyond the day's hours")
            << QList<ReadFile>{{"s.kvd",
                                13,
                                5,
                                at("06.03.2007 09:00"),
                                {hour("04.03.2007", 33, 1.f), hour("05.03.2007", 1, 2.f)}},
                               {"t.kvd",
                                13,
                                5,
                                at("07.03.2007 09:00"),
                                {hour("05.03.2007", 1, 2.5f)}}}
            << QStringList{"change 13 2007-03-05 1 heat1 2 2.5 s.kvd t.kvd"} << 2;
    }
    void sameTablesWhateverTheOrderPathAndEngine() {
        QFETCH(QList<ReadFile>, reads);
        QFETCH(QStringList, changes);
        QFETCH(int, keys);
        // Every read is written once as a data file; each run then brings in those same files.
        QTemporaryDir dir;
        QStringList files;
        for (const ReadFile& read : reads) {
            files << dir.filePath(read.name);
            QVERIFY(writeBytes(files.last(), encodeDataFile(headerOf(read), recordsOf(read))));
        }
        QStringList reference;
        QString referenceName;
        // The first run, on SQLite by single saves in the first order, becomes the reference that
        // every later run must equal.
        for (const char* engine : {DatabaseEngines::kSqlite, DatabaseEngines::kPostgres}) {
            for (const Path path : {Path::SingleSaves, Path::ImportPerFile, Path::OneImport}) {
                // The orders come from the case's reads, and the ordered lists below hold their
                // names, paths and reads in the same order.
                for (const QList<qsizetype>& order : arrivalOrders(reads)) {
                    QStringList names;
                    QStringList paths;
                    QList<ReadFile> ordered;
                    for (const qsizetype i : order) {
                        names << reads[i].name;
                        paths << files[i];
                        ordered << reads[i];
                    }
                    const QString name =
                        QStringLiteral("%1, %2, %3")
                            .arg(QLatin1String(engine), QLatin1String(pathName(path)),
                                 names.join(QLatin1Char(' ')));
                    DatabaseTarget target;
                    QString error;
                    // A fresh, empty database is asked for each run, so no run sees the records of
                    // the one before.
                    QVERIFY2(engines_.fresh(QLatin1String(engine), target, error),
                             qPrintable(error));
                    QVERIFY2(bringIn(target, path, paths, ordered, error),
                             qPrintable(name + QStringLiteral(": ") + error));
                    const auto opened = ArchiveDatabase::open(target);
                    QVERIFY2(opened.ok(), qPrintable(opened.status.cause()));
                    const QStringList tables = storedTables(*opened.value);
                    // Only the reference run is checked against the case's key count and changes;
                    // the rest are compared with it whole.
                    if (reference.isEmpty()) {
                        reference = tables;
                        referenceName = name;
                        // Keys are counted from the lines starting "daily " or "hourly " followed
                        // by a digit.
                        QCOMPARE(
                            tables.filter(QRegularExpression(QStringLiteral("^(daily|hourly) \\d")))
                                .size(),
                            keys);
                        // Expected changes are sorted before comparing, which assumes the filtered
                        // change lines come back in sorted order.
                        QCOMPARE(tables.filter(QRegularExpression(QStringLiteral("^change "))),
                                 [&] {
                                     QStringList sorted = changes;
                                     sorted.sort();
                                     return sorted;
                                 }());
                        continue;
                    }
                    // On a mismatch, the message names both runs and lists the lines that differ.
                    QVERIFY2(
                        tables == reference,
                        qPrintable(QStringLiteral("%1 against %2:\n%3")
                                       .arg(name, referenceName, difference(reference, tables))));
                }
            }
        }
    }
};

QTEST_GUILESS_MAIN(ReadOrderTest)
#include "test_read_order.moc"
