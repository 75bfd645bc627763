// The memory card without windows: the bus line by line on a scripted port, a card folder read
// as images and as chips on a simulated bus, the scan, the choice of reader and the import of a
// cell into the session.
#include <deque>
#include <vector>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "card/card_access.h"
#include "card/card_bus.h"
#include "card/card_image_folder.h"
#include "card/card_readers.h"
#include "card/card_scan.h"
#include "common/read_time.h"
#include "messages/status_messages.h"
#include "protocol/archive_kind.h"
#include "protocol/meter_float.h"
#include "protocol/record_decoder.h"
#include "session/archive_session.h"
#include "sim/card_images.h"
#include "support/card_devices.h"
#include "support/card_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Line levels as the reader sees them, restated: bit 0 data, bit 1 clock.
constexpr int kRead = -1; // a status read in a recorded sequence

// A port that records what the bus does and answers status reads with a fixed data line.
class ScriptedDriver : public PortDriver {
public:
    // When true, every status read returns 0x40, the bit the bus samples as the data line, so each
    // received bit is a one; when false, each is a zero.
    bool dataLineHigh = true;
    // Counts registerPorts calls; registration here always succeeds.
    int registrations = 0;
    std::vector<int> sequence; // written levels, kRead for each status read

    bool registerPorts() override {
        ++registrations;
        return true;
    }
    void unregisterPorts() override {}
    // Every status read is logged as kRead whatever register is asked, so the sequence interleaves
    // reads with written levels in call order.
    std::uint8_t readByte(PortRegister) override {
        sequence.push_back(kRead);
        return dataLineHigh ? 0x40 : 0x00;
    }
    void writeByte(PortRegister, std::uint8_t value) override { sequence.push_back(value); }
    // Pauses do nothing and failure is an empty Status, so the bus runs without timing and never
    // sees a driver error.
    void pause(BusPause) override {}
    Status failure() const override { return {}; }
};

// One sent bit is three writes with bit 0 as data: data set with the clock low, clock raised,
// clock lowered. For example, a 1 gives 0x0D, 0x0F, 0x0D.
std::vector<int> bitSequence(bool one) {
    return one ? std::vector<int>{0x0D, 0x0F, 0x0D} : std::vector<int>{0x0C, 0x0E, 0x0C};
}
// One received bit: data released high, clock raised, a status read that samples the line, then
// clock lowered.
const std::vector<int> kReceiveBit{0x0D, 0x0F, kRead, 0x0D};

const QDateTime kReadTime(QDate(2026, 12, 12), QTime(10, 30));

ReaderScan scanFolder(const QString& folder, bool lineLevel) {
    // A scan over a single folder reader, through whichever device kind the row selects.
    return scanReaders({cardReaderAt(folder)}, cardDeviceFactory(lineLevel));
}

QStringList itemTexts(const CardScan& scan) {
    QStringList texts;
    for (const ScannedCell& cell : scan.listed())
        texts << QStringLiteral("%1 %2").arg(cell.chip).arg(cell.itemText);
    return texts;
}

// A failed read becomes an empty image, which never equals a full cell, so comparisons fail
// instead of using a partial value.
CellImage readWholeCell(const QString& folder, int chip, bool lineLevel) {
    const Result<CellImage> read =
        readCardCell(cardReaderAt(folder), chip, cardDeviceFactory(lineLevel), {});
    return read.ok() ? read.value : CellImage();
}

Status clearChips(const QString& folder, const QList<int>& chips, bool lineLevel) {
    return clearCardCells(cardReaderAt(folder), chips, cardDeviceFactory(lineLevel));
}

// Each test of a _data function with this column runs on both ways to the card.
void addDeviceRows() {
    addCardDeviceColumn();
    for (bool lineLevel : {false, true})
        QTest::newRow(cardDeviceName(lineLevel)) << lineLevel;
}

} // namespace

class CardTest : public QObject {
    Q_OBJECT
private slots:
    void sendByteDrivesEachBitThenClocksTheAcknowledge() {
        ScriptedDriver driver;
        CardBus bus(driver);
        // 0xA4 is 10100100, sent most significant bit first. One receive-bit cycle then clocks in
        // the chip's acknowledge.
        bus.sendByte(0xA4);
        std::vector<int> expected;
        for (bool bit : {1, 0, 1, 0, 0, 1, 0, 0}) {
            const std::vector<int> levels = bitSequence(bit);
            expected.insert(expected.end(), levels.begin(), levels.end());
        }
        expected.insert(expected.end(), kReceiveBit.begin(), kReceiveBit.end());
        QCOMPARE(driver.sequence, expected);
    }

    void receiveByteFollowsTheDataLine_data() {
        QTest::addColumn<bool>("lineHigh");
        QTest::addColumn<int>("value");
        QTest::newRow("line high") << true << 0xFF;
        QTest::newRow("line low") << false << 0x00;
    }
    void receiveByteFollowsTheDataLine() {
        QFETCH(bool, lineHigh);
        QFETCH(int, value);
        ScriptedDriver driver;
        driver.dataLineHigh = lineHigh;
        CardBus bus(driver);
        QCOMPARE(int(bus.receiveByte()), value);
        std::vector<int> expected;
        // Eight receive cycles and nothing after them: receiveByte writes no acknowledge of its
        // own.
        for (int bit = 0; bit < 8; ++bit)
            expected.insert(expected.end(), kReceiveBit.begin(), kReceiveBit.end());
        QCOMPARE(driver.sequence, expected);
    }

    void chipsAnswerToTheirOwnAddresses_data() { addDeviceRows(); }
    void chipsAnswerToTheirOwnAddresses() {
        QFETCH(bool, lineLevel);
        // A chip's address is 0xA0 plus twice the chip number: 2 gives 0xA4, 7 gives 0xAE, and 3
        // gives the A6 in the text.
        QCOMPARE(int(chipAddress(2)), 0xA4);
        QCOMPARE(int(chipAddress(7)), 0xAE);
        QCOMPARE(chipAddressText(3), QStringLiteral("Addr=A6"));
        // Every chip's cell comes back whole, each from its file.
        QTemporaryDir card;
        std::map<int, CellImage> cells;
        for (int chip = 2; chip <= 7; ++chip) {
            CellImage cell(kCellBytes);
            for (int i = 0; i < kCellBytes; ++i)
                cell[i] = std::uint8_t(i * 7 + chip * 31 + (i >> 8));
            cells[chip] = cell;
        }
        writeCard(card.path(), cells);
        for (int chip = 2; chip <= 7; ++chip)
            QVERIFY2(readWholeCell(card.path(), chip, lineLevel) == cells[chip],
                     qPrintable(QString::number(chip)));
    }

    void missingChipReadsAsAllOnes_data() { addDeviceRows(); }
    void missingChipReadsAsAllOnes() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        writeCard(card.path(), {{2, dataCell(1, 0xFF)}});
        // Chip 5 has no file, yet the read succeeds and gives kCellBytes of 0xFF.
        QVERIFY(readWholeCell(card.path(), 5, lineLevel) == CellImage(kCellBytes, 0xFF));
    }

    void scanListsCellsWithTheirChips_data() {
        addCardDeviceColumn();
        QTest::addColumn<int>("cellsCase");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("items");
        for (bool lineLevel : {false, true}) {
            const char* device = cardDeviceName(lineLevel);
            QTest::addRow("%s: three cells", device)
                << lineLevel << 0 << "Обнаружена карта ZK 3-96"
                << QStringList{"2 1234 (Версия: R1K)", "3 515 (Версия: R2K)", "4 Пусто."};
            QTest::addRow("%s: byte 62 = 0x55 counted, not listed", device)
                << lineLevel << 1 << "Обнаружена карта ZK 2-64"
                << QStringList{"3 3077 (Версия: R3K)"};
            QTest::addRow("%s: unlisted cell between listed ones", device)
                << lineLevel << 2 << "Обнаружена карта ZK 2-64"
                << QStringList{"2 1234 (Версия: R1K)", "4 515 (Версия: R2K)"};
            QTest::addRow("%s: no meter number, never written", device)
                << lineLevel << 3 << "Карты не обнаружено." << QStringList{};
        }
    }
    void scanListsCellsWithTheirChips() {
        QFETCH(bool, lineLevel);
        QFETCH(int, cellsCase);
        QFETCH(QString, summary);
        QFETCH(QStringList, items);
        CellImage noNumber = dataCell(0, 0xFF);
        noNumber[61] = 5; // byte 60 zero: no meter number
        // Case 0 is threeCellCard. Case 1 has a chip whose byte 62 is 0x55, counted in the card's
        // summary but left out of the list. Case 2 lists chips 2 and 4 around an all-0xFF chip 3.
        // Case 3 holds only a numberless cell and an all-0xFF chip, so no card is reported.
        const std::map<int, CellImage> cases[] = {
            threeCellCard(),
            {{2, dataCell(4660, 0x55)}, {3, dataCell(3077, 0xA8)}},
            {{2, dataCell(1234, 0xFF)}, {3, CellImage(kCellBytes, 0xFF)}, {4, dataCell(515, 0xAA)}},
            {{2, noNumber}, {3, CellImage(kCellBytes, 0xFF)}},
        };
        QTemporaryDir card;
        writeCard(card.path(), cases[cellsCase]);
        const ReaderScan found = scanFolder(card.path(), lineLevel);
        QVERIFY(found.status.ok());
        QCOMPARE(found.scan.summaryText(), summary);
        QCOMPARE(itemTexts(found.scan), items);
        QCOMPARE(found.reader.portText, QStringLiteral("Папка ") + card.path());
    }

    void clearingWritesTheMarkerIntoTheChipFile_data() { addDeviceRows(); }
    void clearingWritesTheMarkerIntoTheChipFile() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        const QByteArray before = chipFile(card.path(), 3);
        // A chip that is not there takes nothing, and no file appears for it.
        const Status cleared = clearChips(card.path(), {3, 6}, lineLevel);
        QVERIFY2(cleared.ok(), qPrintable(statusMessage(cleared).text));
        const QByteArray after = chipFile(card.path(), 3);
        // Clearing writes 0xAA into byte 0 only; every other byte of chip 3's file is unchanged.
        // The next scan then lists chip 3 as empty, like chip 4.
        QCOMPARE(int(quint8(after[0])), 0xAA);
        QCOMPARE(after.mid(1), before.mid(1));
        QVERIFY(!QFile::exists(chipPath(card.path(), 6)));
        QCOMPARE(itemTexts(scanFolder(card.path(), lineLevel).scan),
                 (QStringList{"2 1234 (Версия: R1K)", "3 Пусто.", "4 Пусто."}));
    }

    void clearingAChipWhoseFileWentAwayReportsIt_data() { addDeviceRows(); }
    void clearingAChipWhoseFileWentAwayReportsIt() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        std::unique_ptr<CardDevice> device =
            cardDeviceFactory(lineLevel)(cardReaderAt(card.path()));
        // The file is removed after activate, so clearCell meets a chip that existed at
        // activation. It fails with CardFailed, names the file in its message and does not create
        // the file again.
        QVERIFY(device->activate().ok());
        QVERIFY(QFile::remove(chipPath(card.path(), 2)));
        const Status cleared = device->clearCell(2);
        QCOMPARE(cleared.code(), StatusCode::CardFailed);
        QVERIFY2(statusMessage(cleared).text.contains(QStringLiteral("chip2.bin")),
                 qPrintable(statusMessage(cleared).text));
        QVERIFY(!QFile::exists(chipPath(card.path(), 2)));
    }

    void unusableCardFolderIsTheDriverFailure_data() {
        addCardDeviceColumn();
        QTest::addColumn<int>("chipBytes");
        QTest::addColumn<QString>("cause");
        for (bool lineLevel : {false, true}) {
            const char* device = cardDeviceName(lineLevel);
            // Per the expected text, kCellBytes + 1 is 32769. A file of either wrong size, or a
            // vanished folder, must make the scan fail as CardUnavailable.
            QTest::addRow("%s: short chip file", device) << lineLevel << 1000 << "1000 байт";
            QTest::addRow("%s: long chip file", device)
                << lineLevel << kCellBytes + 1 << "32769 байт";
            QTest::addRow("%s: vanished folder", device) << lineLevel << -1 << "не найдена";
        }
    }
    void unusableCardFolderIsTheDriverFailure() {
        QFETCH(bool, lineLevel);
        QFETCH(int, chipBytes);
        QFETCH(QString, cause);
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        const QString folder = card.path();
        // The reader is chosen while the folder is there; it goes before the scan.
        const CardReader reader = cardReaderAt(folder);
        if (chipBytes < 0) {
            QVERIFY(card.remove());
        } else {
            QFile file(chipPath(folder, 3));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(chipBytes, char(0x11)));
        }
        // The scan runs on the reader built before the damage, so the failure comes from the
        // device, not from the choice of reader.
        const ReaderScan found = scanReaders({reader}, cardDeviceFactory(lineLevel));
        QCOMPARE(found.status.code(), StatusCode::CardUnavailable);
        QVERIFY2(statusMessage(found.status).text.contains(cause),
                 qPrintable(statusMessage(found.status).text));
        // Chip 2's file keeps its original bytes, so the failing scan wrote nothing to the card.
        if (chipBytes >= 0)
            QCOMPARE(chipFile(folder, 2), cellBytes(threeCellCard().at(2)));
    }

    void readersAreTriedInTurn_data() {
        QTest::addColumn<QStringList>("readers"); // "card", "blank" (no card) or "missing"
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("found"); // the reader the scan keeps
        // A missing folder is passed over for a later card, and a card found first is kept. A
        // blank reader is kept over a later unusable one. With none usable the status is
        // CardUnavailable and the kept path is empty, since paths.value of an empty key gives an
        // empty string.
        QTest::newRow("unusable, then the card")
            << QStringList{"missing", "card"} << int(StatusCode::Ok) << "card";
        QTest::newRow("the card first")
            << QStringList{"card", "blank"} << int(StatusCode::Ok) << "card";
        QTest::newRow("no card, then unusable")
            << QStringList{"blank", "missing"} << int(StatusCode::Ok) << "blank";
        QTest::newRow("none usable")
            << QStringList{"missing", "missing"} << int(StatusCode::CardUnavailable) << "";
    }
    void readersAreTriedInTurn() {
        QFETCH(QStringList, readers);
        QFETCH(int, code);
        QFETCH(QString, found);
        QTemporaryDir withCard;
        QTemporaryDir blank;
        writeCard(withCard.path(), threeCellCard());
        const QMap<QString, QString> paths{{"card", withCard.path()},
                                           {"blank", blank.path()},
                                           {"missing", withCard.path() + "/missing"}};
        QList<CardReader> tried;
        for (const QString& reader : readers)
            tried << cardReaderAt(paths.value(reader));
        // A folder that is not there is a parallel port device that cannot be opened.
        const ReaderScan scan = scanReaders(tried, openCardDevice);
        QCOMPARE(int(scan.status.code()), code);
        QCOMPARE(scan.reader.path, paths.value(found));
        if (code != int(StatusCode::Ok))
            QVERIFY2(statusMessage(scan.status).text.contains(QStringLiteral("не найден")),
                     qPrintable(statusMessage(scan.status).text));
    }

    void cancelledReadEndsTheTransactionCleanly_data() { addDeviceRows(); }
    void cancelledReadEndsTheTransactionCleanly() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        std::unique_ptr<CardDevice> device =
            cardDeviceFactory(lineLevel)(cardReaderAt(card.path()));
        QVERIFY(device->activate().ok());
        CellImage cell;
        int told = 0;
        // The callback gets each byte index, and returning false stops the read. It first returns
        // false at index 99, so told ends at 100 and the read reports Cancelled.
        const Status read = device->readCell(3, cell, [&](int index) {
            told = index + 1;
            return index < 99;
        });
        QCOMPARE(read.code(), StatusCode::Cancelled);
        QCOMPARE(told, 100);
        // The card answers the next transaction as if nothing had happened.
        QCOMPARE(scanCard(*device).summaryText(), QStringLiteral("Обнаружена карта ZK 3-96"));
    }

    void readerChoice() {
        QTemporaryDir card;
        // An existing folder gives one folder reader at that path. A path that does not exist
        // gives one non-folder reader with the path kept as given.
        const QList<CardReader> folder = cardReadersToTry(card.path());
        const QList<CardReader> named = cardReadersToTry(QStringLiteral("/nonexistent/parport9"));
        QCOMPARE(folder.size(), 1);
        QCOMPARE(folder.first().path, card.path());
        QVERIFY(folder.first().isFolder);
        QCOMPARE(named.size(), 1);
        QVERIFY(!named.first().isFolder);
        QCOMPARE(named.first().path, QStringLiteral("/nonexistent/parport9"));
    }

    void portTextFromTheKernelsBaseAddress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("portText");
        QTest::newRow("on the board") << "888\t1912\n"
                                      << "Порт 0x378";
        QTest::newRow("second port") << "632\t1656\n"
                                     << "Порт 0x278";
        QTest::newRow("PCI card") << "53248\t53256\n"
                                  << "Порт 0xD000";
        QTest::newRow("no address") << ""
                                    << "";
    }
    void portTextFromTheKernelsBaseAddress() {
        QFETCH(QString, text);
        QFETCH(QString, portText);
        // The first number in the kernel's text is the decimal base address, shown in hex: 888 is
        // 0x378, 632 is 0x278, 53248 is 0xD000. Empty text gives empty port text.
        QCOMPARE(portTextFromBaseAddress(text), portText);
    }

    // A real reader on a parallel port, only when KELVO_CARD_DEVICE names one: the scan runs
    // and reads only.
    void realReaderScans() {
        const QString device = qEnvironmentVariable("KELVO_CARD_DEVICE");
        // Without the variable the test is skipped, so ordinary runs never touch a parallel port.
        if (device.isEmpty())
            QSKIP("KELVO_CARD_DEVICE names no parallel port");
        const ReaderScan found = scanReaders({cardReaderAt(device)}, openCardDevice);
        QVERIFY2(found.status.ok(), qPrintable(statusMessage(found.status).text));
        // A reader on a device reports its port text with the Порт prefix, unlike a folder reader,
        // whose text starts with Папка.
        QVERIFY(found.reader.portText.startsWith(QStringLiteral("Порт ")));
        qInfo("%s, %s", qPrintable(found.scan.summaryText()), qPrintable(found.reader.portText));
    }

    void importTakesTheCellsHeader() {
        CellImage cell = meterCell([] {
            ImageOptions options;
            options.variant = Variant::R2K;
            options.meterNumber = 515;
            options.hours = 30;
            return options;
        }());
        // The weight written at offset 48 becomes both the third and the fourth pulse weight of
        // this R2K cell, as the checks below expect.
        encodeMeterFloat4(12.5, cell.data() + 48); // third pulse weight
        encodeMeterFloat4(77.25, cell.data() + 28);
        // cell[14] holds the ambient temperature plus 103, so 124 becomes 21.0. Bytes 52 and 53
        // hold the operating hours low byte first, so 0x34 and 0x12 give 0x1234.
        cell[14] = 103 + 21;
        cell[52] = 0x34;
        cell[53] = 0x12;
        ArchiveSession session;
        MeterHeader before = session.header();
        before.heat2 = 5.5f;
        before.temp3 = 6.5f;
        before.mass3 = 7.5f;
        before.sensorFlags = 3;
        // These fields are set before the import and are absent from the cell, so they must
        // survive the import unchanged.
        session.replaceArchive(before, {}, {}, true);
        session.importCardCell(cell, false, kReadTime);
        const MeterHeader& header = session.header();
        QCOMPARE(header.meterNumber, 515);
        QCOMPARE(header.variant, Variant::R2K);
        QCOMPARE(header.pulseWeight3, 12.5f);
        QCOMPARE(header.pulseWeight4, 12.5f);
        // Bytes 28 to 31 are the fourth volume even for R2K; what the cell lacks stays.
        QCOMPARE(header.volume4, 77.25f);
        QCOMPARE(header.heat2, 5.5f);
        QCOMPARE(header.temp3, 6.5f);
        QCOMPARE(header.mass3, 7.5f);
        QCOMPARE(int(header.sensorFlags), 3);
        QCOMPARE(header.ambientTemp, 21.0f);
        QCOMPARE(header.operatingHours, 0x1234);
        QCOMPARE(int(header.archiveKind), int(kCardData));
        QCOMPARE(readTimeToDateTime(header.readTime), kReadTime);
    }

    void r2kCellDecodesR2kRecords() {
        ImageOptions options;
        options.variant = Variant::R2K;
        options.hours = 3;
        const CellImage cell = meterCell(options);
        ArchiveRecord asR2k;
        ArchiveRecord asR1k;
        decodeRecord(cell.data() + kHeaderBytes, Variant::R2K, asR2k);
        decodeRecord(cell.data() + kHeaderBytes, Variant::R1K, asR1k);
        // The same bytes decode differently under R1K in at least one of these fields. The matches
        // below therefore show the session chose the R2K layout from the cell itself.
        QVERIFY(asR2k.heat2 != asR1k.heat2 || asR2k.volume4 != asR1k.volume4 ||
                asR2k.temp3 != asR1k.temp3);
        ArchiveSession session;
        session.importCardCell(cell, false, kReadTime);
        QCOMPARE(session.records().size(), std::size_t(3));
        const ArchiveRecord& first = *session.records().front();
        QCOMPARE(first.dateText, asR2k.dateText);
        QCOMPARE(first.heat2, asR2k.heat2);
        QCOMPARE(first.volume4, asR2k.volume4);
        QCOMPARE(first.temp3, asR2k.temp3);
    }

    void importListsDatesAsTheyFirstOccurAndSorts() {
        ArchiveSession session;
        QSignalSpy saved(&session, &ArchiveSession::dataSavedChanged);
        // The import reports TakeOver::Archive. The hourly dates appear in the order they first
        // occur in the cell, the later day first, while the records are sorted ascending by date.
        QCOMPARE(session.importCardCell(twoDayCell(), false, kReadTime),
                 ArchiveSession::TakeOver::Archive);
        QCOMPARE(session.archiveKind(), int(kCardData));
        QCOMPARE(session.hourlyDates(), (QStringList{"02.02.2007", "01.02.2007"}));
        QCOMPARE(session.records().size(), std::size_t(30));
        QCOMPARE(session.records().front()->dateText, QStringLiteral("01.02.2007"));
        QCOMPARE(int(session.records().front()->statusByte), 0);
        QCOMPARE(session.records().back()->dateText, QStringLiteral("02.02.2007"));
        QCOMPARE(int(session.records().back()->statusByte), 5);
        // Exactly one dataSavedChanged signal, and the imported data counts as unsaved.
        QVERIFY(!session.dataSaved());
        QCOMPARE(saved.count(), 1);
    }

    void conversionKeepsTheLastHourOfEachDay() {
        ArchiveSession session;
        // With conversion on, only one record per day stays, with status bytes 23 and 5. The kind
        // becomes kAllDaily in both the session and the header, and no hourly dates remain.
        QCOMPARE(session.importCardCell(twoDayCell(), true, kReadTime),
                 ArchiveSession::TakeOver::Archive);
        QCOMPARE(session.archiveKind(), int(kAllDaily));
        QCOMPARE(int(session.header().archiveKind), int(kAllDaily));
        QVERIFY(session.hourlyDates().isEmpty());
        QCOMPARE(session.records().size(), std::size_t(2));
        QCOMPARE(session.records()[0]->dateText, QStringLiteral("01.02.2007"));
        QCOMPARE(int(session.records()[0]->statusByte), 23);
        QCOMPARE(session.records()[1]->dateText, QStringLiteral("02.02.2007"));
        QCOMPARE(int(session.records()[1]->statusByte), 5);
    }

    void conversionOfAShortCell_data() {
        QTest::addColumn<int>("records");
        QTest::newRow("no record") << 0;
        QTest::newRow("one record") << 1;
    }
    void conversionOfAShortCell() {
        QFETCH(int, records);
        CellImage cell = dataCell(1234, 0xFF);
        // putRecord puts one record at index 0. Converting a cell with zero or one record gives
        // exactly that many, and the single record keeps its status byte 7.
        if (records == 1)
            putRecord(cell, 0, QDate(2007, 2, 1), 7);
        ArchiveSession session;
        session.importCardCell(cell, true, kReadTime);
        QCOMPARE(int(session.records().size()), records);
        if (records == 1)
            QCOMPARE(int(session.records().front()->statusByte), 7);
    }
};

QTEST_GUILESS_MAIN(CardTest)
#include "test_card.moc"
