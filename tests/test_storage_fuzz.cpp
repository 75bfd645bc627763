// Mutated files through every loader of the storage: none may crash or read out of bounds
// (the sanitizer build runs this too), and what a loader accepts must save back stably.
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "card/cell_blocks.h"
#include "protocol/archive_kind.h"
#include "protocol/continuity_check.h"
#include "protocol/continuity_texts.h"
#include "storage/archive_tree.h"
#include "storage/blocks_file.h"
#include "storage/data_file_io.h"
#include "storage/device_description.h"
#include "storage/layout_settings.h"
#include "support/archive_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

constexpr int kCases = 3000;
constexpr int kFileCases = 300;

enum Mutation { Changed, Cut, Grown, Noise };

QByteArray mutated(QRandomGenerator& random, const QByteArray& seed, Mutation* how = nullptr) {
    QByteArray bytes = seed;
    const auto mutation = Mutation(random.bounded(4));
    if (how)
        *how = mutation;
    switch (mutation) {
    case Changed: // a few bytes changed
        for (int n = random.bounded(1, 9); n > 0 && !bytes.isEmpty(); --n)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        break;
    case Cut: // cut anywhere
        bytes.truncate(random.bounded(int(bytes.size()) + 1));
        break;
    case Grown: // grown by noise
        for (int n = random.bounded(1, 200); n > 0; --n)
            bytes.append(char(random.bounded(256)));
        break;
    default: // all noise
        bytes = QByteArray(random.bounded(600), '\0');
        for (char& b : bytes)
            b = char(random.bounded(256));
        break;
    }
    return bytes;
}

QByteArray seedDataFile() {
    RecordList records = sampleRecords(5, true);
    records[2]->dateText = QStringLiteral("31.02.2007");
    return encodeDataFile(sampleHeader(1234, 5), records);
}

} // namespace

class StorageFuzzTest : public QObject {
    Q_OBJECT
private slots:
    void dataFileDecoder() {
        QRandomGenerator random(0x4B564433);
        const QByteArray seed = seedDataFile();
        for (int k = 0; k < kCases; ++k) {
            Mutation how;
            const QByteArray bytes = mutated(random, seed, &how);
            StoredArchive archive;
            const bool accepted = decodeDataFile(bytes, archive);
            if (accepted)
                QVERIFY(bytes.size() >= 112);
            // A data file cut anywhere past its header is still one; noise never is.
            if (how == Cut)
                QCOMPARE(accepted, bytes.size() >= 112);
            if (how == Noise)
                QVERIFY(!accepted);
            if (!accepted)
                continue;
            QCOMPARE(qsizetype(archive.records.size()), (bytes.size() - 112) / 68);
            const QByteArray saved = encodeDataFile(archive.header, archive.records);
            QCOMPARE(saved.left(112), bytes.left(112));
            StoredArchive again;
            QVERIFY(decodeDataFile(saved, again));
            QCOMPARE(encodeDataFile(again.header, again.records), saved);
            QCOMPARE(again.hourlyDates, archive.hourlyDates);
        }
    }

    // A blocks file is taken exactly when its lead is right and its length is whole blocks; what
    // is taken encodes back to the same bytes and decodes to records without reading past them.
    // A meter's read and a card cell's bytes (selector 0, which decode as the import takes them).
    void blocksFileDecoder_data() {
        QTest::addColumn<int>("selector");
        QTest::newRow("read") << 0xA2;
        QTest::newRow("card") << 0;
    }
    void blocksFileDecoder() {
        QFETCH(int, selector);
        QRandomGenerator random(0x424C4B53);
        RawBlockSet seedSet;
        seedSet.kind = kAllDaily;
        for (int k = 0; k < 4; ++k) {
            RawBlock block;
            block.selector = selector == 0 ? 0 : k == 0 ? 0xA0 : std::uint8_t(selector);
            block.address = std::uint16_t(64 * k);
            for (int i = 0; i < 64; ++i)
                block.bytes[std::size_t(i)] = std::uint8_t(k == 0 ? i : (i % 32 == 0 ? 5 : i));
            seedSet.blocks.push_back(block);
        }
        const QByteArray seed = encodeBlocksFile(seedSet);
        for (int k = 0; k < kCases; ++k) {
            const QByteArray bytes = mutated(random, seed);
            RawBlockSet set;
            const Status read = decodeBlocksFile(bytes, set);
            const bool accepted = read.ok();
            const bool shaped = bytes.size() >= 13 && bytes.startsWith("KELVOBLK") &&
                                bytes[8] == 1 && bytes[9] == 0 && (bytes.size() - 13) % 67 == 0;
            QCOMPARE(accepted, shaped);
            QCOMPARE(read.problem() != Problem::None, !accepted);
            if (!accepted)
                continue;
            QCOMPARE(encodeBlocksFile(set), bytes);
            const DecodedBlocks decoded = decodeKeptBlocks(set);
            QVERIFY(decoded.records.size() <= 2 * set.blocks.size());
        }
    }

    // Whatever the records hold, the check ends with findings in date order, each a run from a
    // point to one not before it, naming records of the list; a sorted file has no memory order.
    void continuityCheck() {
        QRandomGenerator random(0x43484543);
        const QByteArray seed = seedDataFile();
        for (int k = 0; k < kCases; ++k) {
            StoredArchive archive;
            if (!decodeDataFile(mutated(random, seed), archive))
                continue;
            const bool memoryOrder = random.bounded(2) == 1;
            const auto findings = checkContinuity(
                archive.records, {.hourly = isHourlyKind(archive.header.archiveKind),
                                  .readTime = archive.header.readTime,
                                  .memoryOrder = memoryOrder});
            const auto point = [](const QDate& date, int hour) {
                return date.toJulianDay() * 24 + std::max(hour, 0);
            };
            for (std::size_t i = 0; i < findings.size(); ++i) {
                const ContinuityFinding& f = findings[i];
                QVERIFY(f.fromDate.isValid() && f.toDate.isValid());
                QVERIFY(point(f.fromDate, f.fromHour) <= point(f.toDate, f.toHour));
                if (i > 0)
                    QVERIFY(point(findings[i - 1].fromDate, findings[i - 1].fromHour) <=
                            point(f.fromDate, f.fromHour));
                QVERIFY(!f.detail.isEmpty());
                QVERIFY(!f.records.empty());
                for (std::size_t index : f.records)
                    QVERIFY(index < archive.records.size());
                if (!memoryOrder)
                    QVERIFY(f.code != FindingCode::OutOfOrder);
            }
            // The windows' and the reports' lines say something exactly when there are findings.
            QCOMPARE(continuityCountsText(findings).startsWith(QStringLiteral("Архив")),
                     findings.empty());
            if (findings.empty())
                continue;
            const bool hourly = isHourlyKind(archive.header.archiveKind);
            QVERIFY(!printedFindingsText(findings, hourly, findings.front().fromDate,
                                         findings.back().toDate)
                         .isEmpty());
        }
    }

    void descriptionAndSettingsDecoders() {
        QRandomGenerator random(0x494E464F);
        DeviceDescription seedDescription;
        setDescriptionTexts(seedDescription, QStringLiteral("ул. Ленина, 1"),
                            QStringLiteral("Иванов"));
        const QByteArray seed(reinterpret_cast<const char*>(seedDescription.image.data()), 1400);
        for (int k = 0; k < kCases; ++k) {
            const QByteArray bytes = mutated(random, seed);
            DeviceDescription d;
            std::memcpy(d.image.data(), bytes.constData(),
                        std::size_t(std::min(bytes.size(), qsizetype(1400))));
            QVERIFY(descriptionAddress(d).size() <= 199);
            QVERIFY(descriptionOwner(d).size() <= 1199);
            const LayoutSettings s = decodeLayoutSettings(bytes);
            QCOMPARE(encodeLayoutSettings(s), (bytes + QByteArray(16, '\0')).left(16));
        }
    }

    void loadersOverFiles() {
        QRandomGenerator random(0x46494C45);
        QTemporaryDir dir;
        const QByteArray seed = seedDataFile();
        int listed = 0;
        for (int k = 0; k < kFileCases; ++k) {
            const QByteArray bytes = mutated(random, seed);
            const QString name = QStringLiteral("f%1.kvd").arg(k, 4, 10, QLatin1Char('0'));
            const QString path = dir.filePath(name);
            QVERIFY(writeBytes(path, bytes));
            // Every loader takes the same files: the tree lists just those that open.
            StoredArchive decoded;
            const bool accepted = decodeDataFile(bytes, decoded);
            QCOMPARE(loadArchive(path).ok(), accepted);
            MeterHeader header;
            QCOMPARE(readDataFileHeader(path, header), accepted);
            listed += accepted ? 1 : 0;
            DeviceDescription d;
            QVERIFY(readDescription(path, d));
            LayoutSettings s;
            QVERIFY(readLayoutSettings(path, s));
        }
        int nodes = 0;
        for (const TreeMeterNode& meter : scanArchiveTree(dir.path()).meters())
            nodes += int(meter.files.size());
        QCOMPARE(nodes, listed);
    }
};

QTEST_GUILESS_MAIN(StorageFuzzTest)
#include "test_storage_fuzz.moc"
