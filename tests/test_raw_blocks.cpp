// SPDX-License-Identifier: GPL-3.0-or-later
// The raw blocks of a read: their file, saved beside the data file with a backup of its own,
// decoded again to the very records the data file holds, and refused when they are no blocks.
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "card/cell_blocks.h"
#include "keeping/keep_reading.h"
#include "keeping/stored_history_read.h"
#include "link/meter_link.h"
#include "messages/status_messages.h"
#include "protocol/archive_kind.h"
#include "protocol/archive_request.h"
#include "protocol/variant.h"
#include "sim/simulated_backend.h"
#include "storage/archive_tree.h"
#include "storage/blocks_file.h"
#include "storage/data_file_io.h"
#include "storage/record_entry.h"
#include "storage/tree_operations.h"
#include "support/archive_samples.h"
#include "support/meter_images.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Builds `count` blocks whose bytes differ by seed and position; seed 1, k 1 gives address 64 +
// 0x100 = 0x140 and bytes starting at 31 + 7 = 38.
RawBlockSet sampleBlocks(int kind, std::uint16_t high, int count, int seed) {
    RawBlockSet set;
    set.kind = kind;
    set.highAddress = high;
    for (int k = 0; k < count; ++k) {
        RawBlock block;
        block.selector = k == 0 ? 0xA0 : 0xA2;
        // Only the first block gets selector 0xA0 and the rest 0xA2, so the file layout test can
        // tell block 1's selector from block 0's.
        block.address = std::uint16_t(64 * k + 0x100 * seed);
        // Values past 255 wrap in the uint8_t cast, so any seed, k and i give a byte.
        for (int i = 0; i < kBlockSize; ++i)
            block.bytes[std::size_t(i)] = std::uint8_t(seed * 31 + k * 7 + i);
        set.blocks.push_back(block);
    }
    return set;
}

// Meter 4242's two daily records saved with `set` beside them.
bool saveDailyWithBlocks(const QString& path, const RawBlockSet& set) {
    // The data file's own folder is passed as the root; with the blocks pointer set, the blocks
    // file is written beside it.
    return saveArchive(path, QFileInfo(path).absolutePath(), sampleHeader(4242, kAllDaily),
                       sampleRecords(2), WriteMode::Replace, nullptr, &set)
        .ok();
}

// The records as the data file keeps them, byte for byte.
QByteArray entries(const RecordList& records) {
    // Comparing these concatenated encodings compares the records field for field, including the
    // NaN values that compare unequal as floats.
    QByteArray bytes;
    for (const auto& record : records)
        bytes += encodeRecordEntry(*record);
    return bytes;
}

// The last four characters are taken to be ".kvd": "4242.kvd" becomes "4242.blocks".
QString blocksOf(const QString& dataFile) {
    return dataFile.left(dataFile.size() - 4) + QStringLiteral(".blocks");
}

} // namespace

class RawBlocksTest : public QObject {
    Q_OBJECT
private slots:
    // The file is a 13-byte header followed by 67 bytes per block: 3 bytes of selector and
    // address, then the 64 bytes.
    void fileLayout() {
        const RawBlockSet set = sampleBlocks(kDailyInterval, 0x1234, 3, 1);
        const QByteArray bytes = encodeBlocksFile(set);
        // Three blocks give 13 + 3 × 67 = 214 bytes.
        QCOMPARE(bytes.size(), 13 + 67 * 3);
        // The header ends with the high address 0x1234, its high byte first; byte 8 is the format
        // version, as the refusal rows show.
        QCOMPARE(bytes.left(13), QByteArray("KELVOBLK\x01\x00\x02\x12\x34", 13));
        // Block 1 starts at 13 + 67: selector 0xA2, then its address 0x140, high byte first.
        QCOMPARE(bytes.mid(13 + 67, 3), QByteArray("\xA2\x01\x40", 3));
        QCOMPARE(bytes.mid(13 + 67 + 3, 64),
                 QByteArray(reinterpret_cast<const char*>(set.blocks[1].bytes.data()), 64));
        RawBlockSet back;
        QVERIFY(decodeBlocksFile(bytes, back).ok());
        QCOMPARE(back.kind, set.kind);
        QCOMPARE(back.highAddress, set.highAddress);
        // Encoding the decoded set again gives the same bytes, so no field is lost in the round
        // trip.
        QCOMPARE(encodeBlocksFile(back), bytes);
    }

    // The data file's backup and the blocks' backup have names of their own.
    void savingOverKeepsBothBackups() {
        // Both saves use Replace on the same name; only the second has something to back up.
        QTemporaryDir dir;
        const QString path = dir.filePath("4242.kvd");
        const RawBlockSet first = sampleBlocks(kAllDaily, kNoHighAddress, 2, 1);
        const RawBlockSet second = sampleBlocks(kAllDaily, kNoHighAddress, 3, 2);
        const MeterHeader header = sampleHeader(4242, kAllDaily);
        QVERIFY(saveArchive(path, dir.path(), header, sampleRecords(2), WriteMode::Replace, nullptr,
                            &first)
                    .ok());
        QCOMPARE(readBytes(dir.filePath("4242.blocks")), encodeBlocksFile(first));
        // The first save has nothing to replace, so no backup of the blocks is made.
        QVERIFY(!QFileInfo::exists(dir.filePath("4242.blocks.BAK")));
        QVERIFY(saveArchive(path, dir.path(), header, sampleRecords(3), WriteMode::Replace, nullptr,
                            &second)
                    .ok());
        QCOMPARE(readBytes(dir.filePath("4242.blocks")), encodeBlocksFile(second));
        // The second save moves the first save's blocks and data aside under separate backup
        // names, so neither backup overwrites the other.
        QCOMPARE(readBytes(dir.filePath("4242.blocks.BAK")), encodeBlocksFile(first));
        QCOMPARE(readBytes(dir.filePath("4242.BAK")), encodeDataFile(header, sampleRecords(2)));

        // Saved again without blocks (as a loaded file is), the name keeps no blocks that
        // would pass for the new records' own; the last ones are the backup.
        QVERIFY(saveArchive(path, dir.path(), header, sampleRecords(1), WriteMode::Replace).ok());
        // The blocks of three records would not match the one record saved now, so the current
        // blocks file is removed, while its backup keeps the second set.
        QVERIFY(!QFileInfo::exists(dir.filePath("4242.blocks")));
        QCOMPARE(readBytes(dir.filePath("4242.blocks.BAK")), encodeBlocksFile(second));
        QCOMPARE(readBytes(path), encodeDataFile(header, sampleRecords(1)));
    }

    // The tree lists data files only; deleting or copying one takes its blocks along.
    void blocksGoWithTheirDataFile() {
        QTemporaryDir data;
        QTemporaryDir stick;
        const QString path = data.filePath("4242.kvd");
        const RawBlockSet set = sampleBlocks(kAllDaily, kNoHighAddress, 2, 1);
        QVERIFY(saveDailyWithBlocks(path, set));
        // The blocks file sits in the same folder, yet the scan lists only one file for the one
        // meter.
        const auto meters = scanArchiveTree(data.path()).meters();
        QCOMPARE(meters.size(), 1);
        QCOMPARE(meters.first().files.size(), 1);
        QVERIFY(copyDataFile(data.path(), "4242.kvd", stick.path()));
        QCOMPARE(readBytes(stick.filePath("4242.blocks")), encodeBlocksFile(set));
        // A file without blocks (a loaded one saved again) leaves none of another file there.
        QVERIFY(saveArchive(data.filePath("4243.kvd"), data.path(), sampleHeader(4243, kAllDaily),
                            sampleRecords(2))
                    .ok());
        // A stale blocks file left on the destination under the copied file's name must not
        // outlive the copy.
        QVERIFY(writeBytes(stick.filePath("4243.blocks"), encodeBlocksFile(set)));
        QVERIFY(copyDataFile(data.path(), "4243.kvd", stick.path()));
        QVERIFY(QFileInfo::exists(stick.filePath("4243.kvd")));
        // Copying a data file that has no blocks removes the old blocks file at the destination,
        // so it cannot be taken for the new file's own.
        QVERIFY(!QFileInfo::exists(stick.filePath("4243.blocks")));
        QVERIFY(deleteDataFile(data.path(), "4242.kvd"));
        QVERIFY(!QFileInfo::exists(data.filePath("4242.blocks")));
    }

    // A delete that fails says so while the record is still there, never after it is gone.
    void failedDeleteLeavesTheRecord() {
        QTemporaryDir data;
        const QString path = data.filePath("4242.kvd");
        const RawBlockSet set = sampleBlocks(kAllDaily, kNoHighAddress, 2, 1);
        QVERIFY(saveDailyWithBlocks(path, set));
        const QString blocks = data.filePath("4242.blocks");
        // Root removes any file but an immutable one (ext4 and the like).
        if (QProcess::execute("chattr", {"+i", blocks}) != 0)
            QSKIP("chattr +i is not allowed here");
        // The guard clears the flag if a check fails before it is cleared below, so the temporary
        // folder can still be removed.
        const auto release = qScopeGuard([&] { QProcess::execute("chattr", {"-i", blocks}); });
        // The delete must report failure and keep the data file, since deleting the data file
        // first and then failing on its blocks would leave blocks with no record.
        QVERIFY(!deleteDataFile(data.path(), "4242.kvd"));
        QVERIFY(QFileInfo(path).isFile());
        QVERIFY(QFileInfo(blocks).isFile());
        // With the flag cleared the same delete must now succeed and remove both files.
        QCOMPARE(QProcess::execute("chattr", {"-i", blocks}), 0);
        QVERIFY(deleteDataFile(data.path(), "4242.kvd"));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!QFileInfo::exists(blocks));
    }

    // Every variant and kind of read, in the process against the simulated meter: the blocks
    // kept beside the data file decode to the very records the file holds.
    void blocksDecodeToTheRecordsKept_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Each variant is read four times: kinds 0, 1 and 5 with no dates, and kind 2 over a range
        // of dates.
        for (const Variant variant : kVariants) {
            const QByteArray name = variantName(variant).toLatin1();
            for (const int kind : {0, 1, 5})
                QTest::addRow("%s kind %d", name.constData(), kind)
                    << int(variant) << kind << QDate() << QDate();
            // Kind 2 is the only kind here given a date range, from 20.11 to 05.12 of the
            // simulated year.
            QTest::addRow("%s kind 2", name.constData())
                << int(variant) << 2 << QDate(2026, 11, 20) << QDate(2026, 12, 5);
        }
    }
    void blocksDecodeToTheRecordsKept() {
        QFETCH(int, variant);
        QFETCH(int, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const QDate today(2026, 12, 12);
        auto meter = std::make_shared<SimulatedMeter>(
            meterImages(Variant(variant), today, 40, 50, 4242), FaultPlan{});
        MeterLink link(std::make_unique<SimulatedBackend>(meter));
        ArchiveRequest request;
        request.kind = kind;
        request.today = today;
        request.from = from;
        request.to = to;
        // The read runs against the simulated meter on a test port; the two empty arguments give
        // no stored history to join.
        const ArchiveReading reading =
            readJoiningStoredHistory(link, testPort(QStringLiteral("COM1")), request, {}, {});
        QVERIFY2(reading.status.ok(), qPrintable(statusMessage(reading.status).text));
        QTemporaryDir dir;
        // The raw blocks of the read are passed by pointer alongside the records, so keepReading
        // saves them beside the data file.
        const KeptReading kept =
            keepReading({DataFolder(dir.path())}, {reading.header, reading.records, kind,
                                                   &reading.rawBlocks, ReadSource::Port});
        QVERIFY2(kept.status().ok(), qPrintable(kept.status().cause()));

        const Result<StoredArchive> file = loadArchive(kept.file.path);
        QVERIFY(file.ok());
        const Result<RawBlockSet> blocks = loadBlocksFile(blocksOf(kept.file.path));
        QVERIFY2(blocks.ok(), qPrintable(blocks.status.cause()));
        // The blocks are decoded on their own, without the data file, so the comparison below
        // shows they hold everything the records need.
        const DecodedBlocks decoded = decodeKeptBlocks(blocks.value);
        // More than two records makes sure the comparison is not met by a nearly empty read.
        QVERIFY(file.value.records.size() > 2);
        // The records decoded from the blocks must encode to exactly the bytes of the records
        // loaded from the data file.
        QCOMPARE(entries(decoded.records), entries(file.value.records));
    }

    // The command line's way to the same: `decode` prints what `show` prints.
    void decodeShowsWhatTheDataFileHolds() {
        QTemporaryDir dir;
        SimProcess sim({"--today", "12.12.2026", "--days", "40", "--hours", "50", "--variant",
                        "R2K", "--number", "4242"});
        const CliRun read =
            runCli({"read", "--kind", "2", "--today", "12.12.2026", "--from", "20.11.2026", "--to",
                    "05.12.2026", "--save", "--data-dir", dir.path(), "--port", "COM1"},
                   sim.path());
        QCOMPARE(read.exitCode, 0);
        // The read with --save reports the saved file's path as the last line of its standard
        // error.
        const QString saved = lines(read.err).last();
        const CliRun shown = runCli({"show", saved});
        const CliRun decoded = runCli({"decode", blocksOf(saved)});
        QCOMPARE(decoded.exitCode, 0);
        QVERIFY(lines(shown.out).size() > 2);
        // decode on the blocks file must print, line for line, what show prints for the data file,
        // with nothing on standard error.
        QCOMPARE(decoded.out, shown.out);
        QCOMPARE(decoded.err, QString());
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // A good two-block file is 13 + 2 × 67 = 147 bytes; the rows cut, change or grow it.
        const QByteArray good = encodeBlocksFile(sampleBlocks(kAllDaily, kNoHighAddress, 2, 1));
        QTest::newRow("empty") << QByteArray() << "файл короче заголовка (0 байт)";
        QTest::newRow("cut in the header") << good.left(12) << "файл короче заголовка (12 байт)";
        QTest::newRow("wrong magic")
            << QByteArray(good).replace(0, 5, "KELVA") << "нет подписи KELVOBLK";
        QTest::newRow("version 2")
            << QByteArray(good).replace(8, 1, "\x02") << "версия формата 2 не поддерживается";
        // 13 + 67 + 40 = 120 bytes ends partway through the second block, so the length is not 13
        // plus a whole number of blocks.
        QTest::newRow("cut in a block")
            << good.left(13 + 67 + 40) << "длина 120 байт не равна 13 + 67·n";
        // One byte more than the good file gives 148, again not 13 plus a multiple of 67.
        QTest::newRow("grown") << good + "x"
                               << "длина 148 байт не равна 13 + 67·n";
    }
    void refusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.blocks");
        QVERIFY(writeBytes(path, bytes));
        // A port path that does not exist, with the temporary folder as the last argument, keeps
        // the decode run from reaching any real device.
        const CliRun run =
            runCli({"decode", path}, QStringLiteral("/nonexistent/com1"), dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, QStringLiteral("Неверный файл блоков: %1\n").arg(reason));
        // A refused decode leaves the folder as it was, with no output file beside the input, and
        // the input itself unchanged.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{"a.blocks"});
        QCOMPARE(readBytes(path), bytes);
    }
};

QTEST_GUILESS_MAIN(RawBlocksTest)
#include "test_raw_blocks.moc"
