// SPDX-License-Identifier: GPL-3.0-or-later
// Keeping a reading: the data file, its blocks and the database in one step, and the files the
// database missed while it was out of reach brought in once it is back, each exactly once.
#include <QCryptographicHash>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "database/archive_database.h"
#include "keeping/import_into_database.h"
#include "keeping/keep_reading.h"
#include "keeping/pending_database_files.h"
#include "messages/status_messages.h"
#include "protocol/archive_kind.h"
#include "storage/blocks_file.h"
#include "support/archive_samples.h"
#include "support/database_engines.h"
#include "support/database_outage.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

const QString kNotStored = QStringLiteral("Архив сохранен в файл, но не записан в базу: ");

// Each read of the database as (file name, hash), in name order.
QStringList storedReads(const DatabaseTarget& target) {
    const auto opened = ArchiveDatabase::open(target);
    if (!opened.ok())
        return {statusMessage(opened.status).text};
    QSqlQuery query(opened.value->connection());
    if (!query.exec(QStringLiteral("SELECT file_name, sha256 FROM reads ORDER BY file_name")))
        return {queryCause(query)};
    QStringList reads;
    while (query.next())
        reads << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
    return reads;
}

QString readOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QFileInfo(path).fileName() + QLatin1Char(' ') +
           QString::fromLatin1(
               QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

KeptReading keepSample(const KeepingPlace& place, int meter,
                       const QDateTime& readTime = QDateTime(QDate(2007, 3, 5), QTime(9, 7))) {
    const MeterHeader header = sampleHeader(meter, kAllDaily, readTime);
    const RecordList records = sampleRecords(5);
    return keepReading(place, {header, records, kAllDaily, nullptr, ReadSource::Port});
}

} // namespace

class KeepReadingTest : public QObject {
    Q_OBJECT

    DatabaseEngines engines_{DatabaseEngines::Server::Own};
    DatabaseTarget target_;

private slots:
    void initTestCase_data() { DatabaseEngines::addRows(); }

    void init() {
        QFETCH_GLOBAL(QString, engine);
        QString error;
        QVERIFY2(engines_.fresh(engine, target_, error), qPrintable(error));
        // A locked file fails in a moment: no test waits out the usual five seconds.
        target_.busyWaitMs = 300;
    }

    // The file, its blocks and the database row come from one encoding: the database's hash
    // is the hash of the bytes on the disk.
    void fileBlocksAndDatabaseAgree() {
        QTemporaryDir dir;
        const KeepingPlace place{DataFolder(dir.filePath(QStringLiteral("new/KELDATA"))), target_};
        const MeterHeader header = sampleHeader(77, kAllDaily);
        const RecordList records = sampleRecords(4);
        RawBlockSet blocks;
        blocks.kind = kAllDaily;
        blocks.blocks.push_back({0x40, 0x60, Block{}});
        const KeptReading kept =
            keepReading(place, {header, records, kAllDaily, &blocks, ReadSource::Port});
        QVERIFY2(kept.status().ok(), qPrintable(statusMessage(kept.status()).text));
        QVERIFY(QFileInfo(blocksPathFor(kept.file.path)).isFile());
        QCOMPARE(storedReads(target_), QStringList{readOf(kept.file.path)});
        // The next reading of the same meter and time takes the next free name.
        const KeptReading again =
            keepReading(place, {header, records, kAllDaily, nullptr, ReadSource::Port});
        QVERIFY(again.status().ok());
        QVERIFY(again.file.path.endsWith(QStringLiteral("-2.kvd")));
    }

    void aFolderThatCannotBeMadeIsNamed() {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("file")), "x"));
        const QString folder = dir.filePath(QStringLiteral("file/KELDATA"));
        const KeptReading kept = keepSample({DataFolder(folder), target_}, 1);
        QCOMPARE(statusMessage(kept.file.status).text,
                 QStringLiteral("Не удалось создать папку данных ") +
                     QDir::toNativeSeparators(folder));
        QVERIFY(kept.file.path.isEmpty());
    }

    // What the database missed while it was out of reach comes in with the next save that
    // reaches it, or with an import of the folder, once and only once.
    void missedFilesComeInOnceTheDatabaseIsBack_data() {
        QTest::addColumn<bool>("byImport");
        QTest::newRow("next save") << false;
        QTest::newRow("import of the folder") << true;
    }
    void missedFilesComeInOnceTheDatabaseIsBack() {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(bool, byImport);
        QTemporaryDir dir;
        const KeepingPlace place{DataFolder(dir.path()), target_};
        const QDateTime first(QDate(2007, 3, 5), QTime(9, 0));
        // The database exists before it goes: a collection holds a file that is there.
        QVERIFY(keepSample(place, 1, first).status().ok());

        DatabaseOutage outage;
        QString error;
        QVERIFY2(outage.begin(engine, target_, engines_, error), qPrintable(error));
        const KeptReading missed = keepSample(place, 2, first.addSecs(60));
        const KeptReading missedToo = keepSample(place, 3, first.addSecs(120));
        QVERIFY(outage.end(error));
        QVERIFY2(error.isEmpty(), qPrintable(error));

        for (const KeptReading* kept : {&missed, &missedToo}) {
            QVERIFY(kept->file.status.ok());
            QVERIFY2(statusMessage(kept->database).text.startsWith(kNotStored),
                     qPrintable(statusMessage(kept->database).text));
        }
        QCOMPARE(pendingDatabaseFiles(dir.path()),
                 (QStringList{QFileInfo(missed.file.path).fileName(),
                              QFileInfo(missedToo.file.path).fileName()}));

        QStringList expected;
        if (byImport) {
            QStringList none;
            const ImportSummary imported = importIntoDatabase(
                target_, dataFilesAmong({dir.path()}, none), DataFolder(dir.path()));
            QVERIFY2(imported.status.ok(), qPrintable(statusMessage(imported.status).text));
            QCOMPARE(imported.added, qsizetype(2));
        } else {
            const KeptReading next = keepSample(place, 4, first.addSecs(180));
            QVERIFY2(next.status().ok(), qPrintable(statusMessage(next.status()).text));
        }
        for (const QString& file : QDir(dir.path()).entryList({QStringLiteral("*.kvd")}))
            expected << readOf(dir.filePath(file));
        QCOMPARE(storedReads(target_), expected);
        QVERIFY(pendingDatabaseFiles(dir.path()).isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(kPendingDatabaseFileName)));
    }

    // A listed file that has gone, or is no data file any more, is dropped from the list and
    // does not stop the others.
    void aListedFileThatWentIsDropped() {
        QTemporaryDir dir;
        QVERIFY(addPendingDatabaseFile(dir.path(), QStringLiteral("gone.kvd")).ok());
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("text.kvd")), "no archive"));
        QVERIFY(addPendingDatabaseFile(dir.path(), QStringLiteral("text.kvd")).ok());
        const KeptReading kept = keepSample({DataFolder(dir.path()), target_}, 5);
        QVERIFY2(kept.status().ok(), qPrintable(statusMessage(kept.status()).text));
        QCOMPARE(storedReads(target_), QStringList{readOf(kept.file.path)});
        QVERIFY(pendingDatabaseFiles(dir.path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(KeepReadingTest)
#include "test_keep_reading.moc"
