// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-cli db and the saves that fill the database: query against show, idempotent imports,
// bad files and databases, usage, an import stopped by a signal, and eight processes writing at
// once; on SQLite and on PostgreSQL.
#include <signal.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "storage/data_file.h"
#include "support/archive_samples.h"
#include "support/card_samples.h"
#include "support/database_engines.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Writes a data file of meter `meter` into `folder` and gives its path.
QString writeDataFile(const QString& folder, const QString& name, const MeterHeader& header,
                      const RecordList& records) {
    const QString path = QDir(folder).filePath(name);
    writeBytes(path, encodeDataFile(header, records));
    return path;
}

MeterHeader headerOf(int meter, int kind, Variant variant, int day = 5) {
    MeterHeader header = sampleHeader(meter, kind, QDateTime(QDate(2007, 3, day), QTime(9, 7)));
    header.variant = variant;
    return header;
}

const QString kNotStored = QStringLiteral("Архив сохранен в файл, но не записан в базу: ");

} // namespace

// Each case runs once for each engine row of initTestCase_data; init hands every case a freshly
// emptied database on that engine, and cleanup undoes what init set in the environment.
class CliDatabaseTest : public QObject {
    Q_OBJECT

    // Every kelvo-cli of a case has ended before the next case: one database, emptied for each.
    DatabaseEngines engines_{DatabaseEngines::Server::Shared, DatabaseEngines::Databases::Emptied};
    // The database that init picked for the current case; its path names the server through
    // KELVO_DATABASE and is passed as --database where a case names the database itself.
    DatabaseTarget target_;

    bool onPostgres() const { return target_.isPostgres(); }

private slots:
    // The global rows fill the "engine" column, which init and several cases read with
    // QFETCH_GLOBAL, so the whole class runs once per engine.
    void initTestCase_data() { DatabaseEngines::addRows(); }

    // On SQLite the commands find the database in the data folder by default; a server is
    // named through the environment, which every kelvo-cli started here inherits.
    void init() {
        QFETCH_GLOBAL(QString, engine);
        QString error;
        // On failure `fresh` leaves its reason in `error`, and the case stops before any kelvo-cli
        // is started.
        QVERIFY2(engines_.fresh(engine, target_, error), qPrintable(error));
        if (onPostgres())
            cliEnvironmentExtras().insert(QStringLiteral("KELVO_DATABASE"), target_.path);
    }
    // init only inserts KELVO_DATABASE on PostgreSQL, so without this clear a SQLite case run
    // after a PostgreSQL one would still reach the server.
    void cleanup() { cliEnvironmentExtras().clear(); }

    // The database gives back exactly what `show` prints of the file, for each variant.
    void queryPrintsWhatShowPrints_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<int>("kind");
        // Kind 0 is a daily archive and kind 5 an hourly one, as queryPrintsWhatShowPrints tells
        // them apart.
        QTest::newRow("R1K daily") << Variant::R1K << 0;
        QTest::newRow("R2K daily") << Variant::R2K << 0;
        QTest::newRow("R3K daily") << Variant::R3K << 0;
        QTest::newRow("R2K hourly") << Variant::R2K << 5;
    }
    void queryPrintsWhatShowPrints() {
        QFETCH(Variant, variant);
        QFETCH(int, kind);
        QTemporaryDir data;
        const bool hourly = kind == 5;
        // Hourly gives 72 records, three days of 24 hours; daily gives 40 days.
        RecordList records = sampleRecords(hourly ? 72 : 40, hourly);
        // A NaN and the smallest normal float must pass through the database and come back printed
        // exactly as show prints them from the file.
        records[3]->temp2 = std::numeric_limits<float>::quiet_NaN();
        records[4]->heat2 = 1.17549435e-38f;
        const QString file = writeDataFile(data.path(), QStringLiteral("a.kvd"),
                                           headerOf(55, kind, variant), records);
        QCOMPARE(runCli({"db", "import", "--data-dir", data.path()}).exitCode, 0);
        const CliRun shown = runCli({"show", file});
        const CliRun query = runCli({"db", "query", "--meter", "55",
                                     hourly ? "--hourly" : "--daily", "--data-dir", data.path()});
        // The query must print byte for byte what show prints, header line included.
        QCOMPARE(query.exitCode, 0);
        QCOMPARE(query.out, shown.out);
        // A range keeps the rows of its days, the bounds included.
        const CliRun range =
            runCli({"db", "query", "--meter", "55", hourly ? "--hourly" : "--daily", "--from",
                    "02.03.2007", "--to", "03.03.2007", "--data-dir", data.path()});
        const QStringList all = lines(shown.out);
        const int perDay = hourly ? 24 : 1;
        // The records start on 01.03.2007, so the range skips the header and the first day, then
        // keeps two days: daily, mid(2, 2) after the header; hourly, mid(25, 48).
        QCOMPARE(lines(range.out), QStringList{all.first()} + all.mid(1 + perDay, 2 * perDay));
    }

    void importIsIdempotentAndSkipsBadFiles() {
        QTemporaryDir data;
        writeDataFile(data.path(), QStringLiteral("a.kvd"), headerOf(1, 0, Variant::R1K),
                      sampleRecords(3));
        writeDataFile(data.path(), QStringLiteral("b.kvd"), headerOf(2, 0, Variant::R2K),
                      sampleRecords(3));
        // A third file in the folder that cannot be decoded.
        QVERIFY(writeBytes(QDir(data.path()).filePath(QStringLiteral("c.kvd")), "not a data file"));
        const CliRun first = runCli({"db", "import", "--data-dir", data.path()});
        // Exit code 1 only reports the skipped file: the two good archives are still imported, as
        // the count below shows.
        QCOMPARE(first.exitCode, 1);
        QVERIFY2(first.err.contains(QStringLiteral("Пропущен файл %1")
                                        .arg(QDir(data.path()).filePath(QStringLiteral("c.kvd")))),
                 qPrintable(first.err));
        QVERIFY(lines(first.err).contains(QStringLiteral("Новых архивов: 2")));
        // Naming the same two files again must add nothing and, with no bad file, exit 0.
        const CliRun again =
            runCli({"db", "import", QDir(data.path()).filePath("a.kvd"),
                    QDir(data.path()).filePath("b.kvd"), "--data-dir", data.path()});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(lines(again.err).last(), QStringLiteral("Новых архивов: 0"));
    }

    void metersAndChangesAreListed() {
        QTemporaryDir data;
        // The description gives the address and owner that db meters lists beside the meter.
        QCOMPARE(runCli({"describe", "9", "--address", "ул. Мира, 1", "--owner", "ТСЖ",
                         "--data-dir", data.path()})
                     .exitCode,
                 0);
        // Two reads of meter 9, on days 5 and 6; the later one differs only in heat1 of its second
        // record.
        RecordList later = sampleRecords(2);
        later[1]->heat1 = 777.5f;
        writeDataFile(data.path(), QStringLiteral("a.kvd"), headerOf(9, 0, Variant::R2K, 5),
                      sampleRecords(2));
        writeDataFile(data.path(), QStringLiteral("b.kvd"), headerOf(9, 0, Variant::R2K, 6), later);
        QCOMPARE(runCli({"db", "import", "--data-dir", data.path()}).exitCode, 0);
        const CliRun meters = runCli({"db", "meters", "--data-dir", data.path()});
        QCOMPARE(meters.exitCode, 0);
        // One meter, one row: the dates span the records, 01.03.2007 to 02.03.2007, and reads
        // counts both imports.
        QCOMPARE(lines(meters.out),
                 QStringList({"number\tvariant\taddress\towner\tfirstDate\tlastDate\treads",
                              "9\tR2K\tул. Мира, 1\tТСЖ\t01.03.2007\t02.03.2007\t2"}));
        const CliRun changes = runCli({"db", "changes", "--meter", "9", "--data-dir", data.path()});
        QCOMPARE(changes.exitCode, 0);
        // The one change is dated by its record, not by the read; the hour stays empty for a daily
        // archive, and the old value 101 is the sample's heat1 on that record.
        QCOMPARE(lines(changes.out),
                 QStringList({"date\thour\tfield\toldValue\tnewValue\toldReadTime\tnewReadTime",
                              "02.03.2007\t\theat1\t101\t777.5\t05.03.2007 9:07:00\t06.03.2007 "
                              "9:07:00"}));
    }

    // Each step of a value between reads that follow each other in read time is listed, even
    // where a late read comes between two: here the newest is imported first, the middle last.
    void changesListEveryStepWhateverTheImportOrder() {
        QTemporaryDir data;
        // Read times 9 Nov, 21 Oct and 26 Oct, imported in that order: the middle read in time
        // comes last.
        const struct {
            int month;
            int day;
            float heat1;
        } reads[] = {{11, 9, 3898.6f}, {10, 21, 3898.6f}, {10, 26, 3903.6f}};
        for (const auto& read : reads) {
            // Every read holds the same two days from 15.10.2025; only heat1 of the first record
            // varies.
            RecordList records = sampleRecords(2, false, QDate(2025, 10, 15));
            records[0]->heat1 = read.heat1;
            const MeterHeader header =
                sampleHeader(1002, 0, QDateTime(QDate(2025, read.month, read.day), QTime(12, 0)));
            const QString file = writeDataFile(
                data.path(), QStringLiteral("%1-%2.kvd").arg(read.month).arg(read.day), header,
                records);
            QCOMPARE(runCli({"db", "import", file, "--data-dir", data.path()}).exitCode, 0);
        }
        const CliRun changes =
            runCli({"db", "changes", "--meter", "1002", "--data-dir", data.path()});
        QCOMPARE(changes.exitCode, 0);
        // The steps follow read time, not import order: 21 Oct to 26 Oct goes up by 5, and 26 Oct
        // to 9 Nov goes back down; the values print with every digit the float holds.
        QCOMPARE(lines(changes.out),
                 QStringList({"date\thour\tfield\toldValue\tnewValue\toldReadTime\tnewReadTime",
                              "15.10.2025\t\theat1\t3898.6001\t3903.6001\t21.10.2025 12:00:00\t"
                              "26.10.2025 12:00:00",
                              "15.10.2025\t\theat1\t3903.6001\t3898.6001\t26.10.2025 12:00:00\t"
                              "09.11.2025 12:00:00"}));
    }

    // A file that is no database, or a server that is down.
    void unusableDatabaseFailsAndLeavesTheDataFiles() {
        QFETCH_GLOBAL(QString, engine);
        QTemporaryDir data;
        const QString file = writeDataFile(data.path(), QStringLiteral("a.kvd"),
                                           headerOf(1, 0, Variant::R1K), sampleRecords(3));
        // A database that cannot be opened on this engine: on SQLite a file beside the data, on
        // PostgreSQL a server that is down.
        const QString database = DatabaseEngines::unusable(engine, data);
        const QByteArray before = readBytes(file);
        // Only SQLite has a file whose bytes can be compared afterwards.
        const QByteArray databaseBefore = onPostgres() ? QByteArray() : readBytes(database);
        const CliRun run =
            runCli({"db", "import", "--data-dir", data.path(), "--database", database});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.contains(QStringLiteral("Не удалось открыть базу данных %1: ").arg(database)),
            qPrintable(run.err));
        // The data file must come out of the failed import byte for byte as it was.
        QCOMPARE(readBytes(file), before);
        if (!onPostgres())
            QCOMPARE(readBytes(database), databaseBefore);
    }

    // A save writes the file first; the database is written after it or not at all.
    void cardSaveFillsTheDatabaseUnlessItIsOff_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<int>("exitCode");
        // Empty means no --database is given, so the default database of the engine is used.
        QTest::newRow("default") << QString() << 0;
        QTest::newRow("none") << QStringLiteral("none") << 0;
        // Only the row whose database fails exits nonzero; "none" turns the database off and still
        // succeeds.
        QTest::newRow("unusable") << QStringLiteral("unusable") << 1;
    }
    void cardSaveFillsTheDatabaseUnlessItIsOff() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QString, database);
        QFETCH(int, exitCode);
        QTemporaryDir card;
        QTemporaryDir data;
        // One card in its own folder, serving the reader for this case.
        writeCard(card.path(), {{2, twoDayCell(1234)}});
        QStringList arguments{"card",       "read",      "2",        "--save",
                              "--data-dir", data.path(), "--reader", card.path()};
        if (database == QLatin1String("unusable"))
            arguments << "--database" << DatabaseEngines::unusable(engine, data);
        else if (!database.isEmpty())
            arguments << "--database" << database;
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Whatever the database does, the save leaves exactly one data file.
        QCOMPARE(QDir(data.path()).entryList({"*.kvd"}).size(), 1);
        // The SQLite file in the data folder appears only with the default database on SQLite; on
        // PostgreSQL the default is the server named in the environment.
        QCOMPARE(QFile::exists(QDir(data.path()).filePath("archive.sqlite3")),
                 database.isEmpty() && !onPostgres());
        if (exitCode != 0)
            QVERIFY2(run.err.contains(kNotStored), qPrintable(run.err));
        const CliRun query =
            runCli({"db", "query", "--meter", "1234", "--hourly", "--data-dir", data.path()});
        // The query reads the default database, so only the default row finds the 30 hourly rows
        // of the cell; otherwise only the header is printed.
        QCOMPARE(lines(query.out).size(), 1 + (database.isEmpty() ? 30 : 0));
    }

    // A stop signal ends an import at the file it is on: what was committed stays, the open
    // transaction goes, and the next import brings in the rest.
    void stopSignalKeepsWhatWasCommitted() {
        QTemporaryDir data;
        // 21 of these files fill a transaction: the signal comes after the first commit.
        constexpr int kFiles = 60;
        for (int file = 0; file < kFiles; ++file)
            writeDataFile(data.path(), QStringLiteral("f%1.kvd").arg(file, 2, 10, QLatin1Char('0')),
                          headerOf(7000 + file, 5, Variant::R1K), sampleRecords(2400, true));
        // A port that does not exist, so no device is ever opened.
        const std::unique_ptr<QProcess> cli = startCliProcess(
            {"db", "import", "--data-dir", data.path()}, QStringLiteral("/nonexistent/com1"));
        QByteArray progress;
        QVERIFY(QTest::qWaitFor(
            [&] {
                progress += cli->readAllStandardError();
                // Progress counts files on stderr; 25 of 60 is past the first commit of 21 files.
                // A process that has already ended also stops the wait, and the checks below then
                // fail.
                return progress.contains("\n25/60 ") || cli->state() == QProcess::NotRunning;
            },
            120000));
        QCOMPARE(::kill(pid_t(cli->processId()), SIGINT), 0);
        QVERIFY(cli->waitForFinished(60000));
        const CliRun stopped = cliRunOf(*cli);
        // 130 is the exit code of a stopped import.
        QCOMPARE(stopped.exitCode, 130);
        QVERIFY2(lines(stopped.err).contains(QStringLiteral("Прервано.")), qPrintable(stopped.err));
        const QStringList kept =
            lines(runCli({"db", "meters", "--data-dir", data.path()}).out).mid(1);
        // At least the first committed transaction stays, and never all 60 files.
        QVERIFY2(kept.size() >= 21 && kept.size() < kFiles, qPrintable(kept.join('\n')));
        for (const QString& row : kept)
            QVERIFY2(row.endsWith(QLatin1String("\t1")), qPrintable(row));
        const CliRun rest = runCli({"db", "import", "--data-dir", data.path()});
        QCOMPARE(rest.exitCode, 0);
        // The second import brings in exactly the files the first one lost.
        QCOMPARE(lines(rest.err).last(),
                 QStringLiteral("Новых архивов: %1").arg(kFiles - kept.size()));
        // The header plus one row for each of the 60 meters.
        QCOMPARE(lines(runCli({"db", "meters", "--data-dir", data.path()}).out).size(), 1 + kFiles);
    }

    // Four saves from the card and four imports of their own folders plus one shared folder,
    // into one database at once: none fails, and every archive is there once.
    void eightWritersAtOnceLoseNothing() {
        QTemporaryDir data;
        // A card of its own for each save: one card reader serves one program at a time.
        std::vector<std::unique_ptr<QTemporaryDir>> cards;
        for (int saver = 0; saver < 4; ++saver) {
            cards.push_back(std::make_unique<QTemporaryDir>());
            // Meters 1234 to 1237, one per save.
            writeCard(cards.back()->path(), {{2, twoDayCell(1234 + saver)}});
        }
        // Every importer is given this folder, so its 25 archives are written four times over, at
        // once.
        const QString shared = QDir(data.path()).filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(shared));
        constexpr int kFilesEach = 25;
        for (int file = 0; file < kFilesEach; ++file)
            writeDataFile(shared, QStringLiteral("s%1.kvd").arg(file),
                          headerOf(5000 + file, 0, Variant::R2K), sampleRecords(60));
        // All eight processes are given the same database explicitly.
        const QString database = target_.path;
        constexpr int kImporters = 4;
        std::vector<CliCall> calls;
        calls.reserve(cards.size() + kImporters);
        for (const auto& card : cards)
            calls.push_back({{"card", "read", "2", "--save", "--data-dir", data.path(), "--reader",
                              card->path(), "--database", database}});
        for (int importer = 0; importer < kImporters; ++importer) {
            const QString own = QDir(data.path()).filePath(QStringLiteral("own%1").arg(importer));
            QVERIFY(QDir().mkpath(own));
            for (int file = 0; file < kFilesEach; ++file)
                writeDataFile(own, QStringLiteral("f%1.kvd").arg(file),
                              headerOf(1000 * (importer + 1) + file, 5, Variant::R1K),
                              sampleRecords(96, true));
            calls.push_back({{"db", "import", own, shared, "--database", database}});
        }
        const std::vector<CliRun> runs = runClisAtOnce(calls);
        for (const CliRun& run : runs)
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const CliRun meters = runCli({"db", "meters", "--database", database});
        const QStringList rows = lines(meters.out).mid(1);
        // 4 card meters, 100 own meters and 25 shared ones: 129 rows.
        QCOMPARE(rows.size(), 4 + 4 * kFilesEach + kFilesEach);
        for (const QString& row : rows)
            QVERIFY2(row.endsWith(QLatin1String("\t1")), qPrintable(row));
        const CliRun hourly =
            runCli({"db", "query", "--meter", "4024", "--hourly", "--database", database});
        QCOMPARE(lines(hourly.out).size(), 1 + 96);
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(CliDatabaseTest)
#include "test_cli_database.moc"
