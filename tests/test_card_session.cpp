// The card session without windows: each operation on its worker, its result handed over in
// one signal, the read's progress and cancel, on a card folder read as images and as chips on
// a simulated bus.
#include <algorithm>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "card/card_session.h"
#include "messages/status_messages.h"
#include "support/card_devices.h"
#include "support/card_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Bounds every wait on a session signal, so a session that never answers fails its test after 30
// seconds instead of hanging the run.
constexpr int kTimeoutMs = 30000;

// A cell whose every byte says where it is.
CellImage patternCell(int chip) {
    // Values wrap to a byte. Without the (i >> 8) term, bytes 256 apart would be equal, because i
    // * 7 repeats modulo 256. With it they differ by one: for chip 5, byte 0 is 155 and byte 256
    // is (1792 + 155 + 1) mod 256 = 156. A read that lands a block at the wrong offset therefore
    // shows up in the comparison.
    CellImage cell(kCellBytes);
    for (int i = 0; i < kCellBytes; ++i)
        cell[std::size_t(i)] = std::uint8_t(i * 7 + chip * 31 + (i >> 8));
    return cell;
}

// A session on the card folder `folder`, its results collected as they come.
struct SessionRun {
    // The progress connection uses the session as its context object, so the lambda runs in the
    // session's thread. It is also dropped together with the session, which is a member here.
    SessionRun(const QString& folder, CardDeviceFactory factory) : folder(folder) {
        session.setDeviceFactory(std::move(factory));
        QObject::connect(&session, &CardSession::readProgress, &session,
                         [this](int bytes) { progress << bytes; });
    }

    ReaderScan scan() {
        // The spy exists before scan() is called, so a scanned signal sent at once is still
        // recorded. A refused start and a timeout both give a default ReaderScan.
        QSignalSpy scanned(&session, &CardSession::scanned);
        if (!session.scan(folder) || !scanned.wait(kTimeoutMs))
            return {};
        // front() is the first emission, and its front() is the signal's only argument, converted
        // back from QVariant.
        return scanned.front().front().value<ReaderScan>();
    }
    CellReadResult awaitRead() {
        QSignalSpy read(&session, &CardSession::cellRead);
        // A timeout is turned into a NoAnswer result, so callers check one status whether the
        // session failed or stayed silent.
        if (!read.wait(kTimeoutMs))
            return {Status(StatusCode::NoAnswer)};
        return read.front().front().value<CellReadResult>();
    }
    CellReadResult read(int chip) {
        // A refused start, for example while another operation runs or before a reader is found,
        // gives NoAnswer without waiting.
        if (!session.readCell(chip))
            return {Status(StatusCode::NoAnswer)};
        return awaitRead();
    }
    // Takes the return value of clearCell or clearCard, so the call and the wait read as one
    // expression. A false start skips the wait and gives NoAnswer.
    Status awaitClear(bool started) {
        QSignalSpy cleared(&session, &CardSession::cleared);
        if (!started || !cleared.wait(kTimeoutMs))
            return Status(StatusCode::NoAnswer);
        return cleared.front().front().value<Status>();
    }
    QStringList items() const {
        QStringList texts;
        // One "chip itemText" line per listed cell of the last scan, e.g. "2 1234 (Версия: R1K)".
        for (const ScannedCell& cell : session.lastScan().scan.listed())
            texts << QStringLiteral("%1 %2").arg(cell.chip).arg(cell.itemText);
        return texts;
    }

    QString folder;
    CardSession session;
    // Grows by one entry per readProgress signal. The read test checks its order, its length and
    // its last value.
    QList<int> progress; // on the session's own thread, in the order they came
};

// Every data-driven test that uses this runs twice, with lineLevel false and true, and each row is
// named by cardDeviceName.
void addDeviceRows() {
    addCardDeviceColumn();
    for (bool lineLevel : {false, true})
        QTest::newRow(cardDeviceName(lineLevel)) << lineLevel;
}

} // namespace

class CardSessionTest : public QObject {
    Q_OBJECT
private slots:
    void scanFindsTheCardOnItsReader_data() { addDeviceRows(); }
    void scanFindsTheCardOnItsReader() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        SessionRun run(card.path(), cardDeviceFactory(lineLevel));
        // No reader is known before the first scan.
        QVERIFY(!run.session.readerFound());
        const ReaderScan found = run.scan();
        QVERIFY2(found.status.ok(), qPrintable(statusMessage(found.status).text));
        QCOMPARE(found.scan.summaryText(), QStringLiteral("Обнаружена карта ZK 3-96"));
        QCOMPARE(found.reader.portText, QStringLiteral("Папка ") + card.path());
        // A successful scan leaves the reader known and no operation running, so the next one may
        // start.
        QVERIFY(run.session.readerFound());
        QVERIFY(!run.session.isRunning());
        // Chips 2 and 3 carry data with their variants, and chip 4 is listed as empty.
        QCOMPARE(run.items(),
                 (QStringList{"2 1234 (Версия: R1K)", "3 515 (Версия: R2K)", "4 Пусто."}));
    }

    void readBringsTheWholeCellWithItsProgress_data() { addDeviceRows(); }
    void readBringsTheWholeCellWithItsProgress() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        std::map<int, CellImage> cells = threeCellCard();
        // A sixth chip filled with the position-dependent pattern, so every byte of the read can
        // be told apart.
        cells[5] = patternCell(5);
        cells[5][60] = 0x12; // a meter number, so that the scan lists it
        writeCard(card.path(), cells);
        SessionRun run(card.path(), cardDeviceFactory(lineLevel));
        QVERIFY(run.scan().status.ok());
        const CellReadResult read = run.read(5);
        QVERIFY2(read.ok(), qPrintable(statusMessage(read.status).text));
        // The whole cell must match the chip file byte for byte.
        QCOMPARE(cellBytes(read.value), chipFile(card.path(), 5));
        // The gauge moved up in steps and came to the whole cell before the result came.
        QVERIFY(run.progress.size() > 10);
        QVERIFY(std::is_sorted(run.progress.begin(), run.progress.end()));
        QCOMPARE(run.progress.last(), kCellBytes);
    }

    void cancelStopsTheReadMidway_data() { addDeviceRows(); }
    void cancelStopsTheReadMidway() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        ReadGate gate;
        // The gated device stops the read at this byte offset until gate.go is released, so the
        // cancel lands in the middle of the read.
        gate.holdAt = 3000;
        SessionRun run(card.path(), gatedFactory(lineLevel, gate));
        QVERIFY(run.scan().status.ok());
        QVERIFY(run.session.readCell(2));
        // Waits until the worker has reached the gate, so the session is surely busy when the next
        // lines run.
        QTRY_VERIFY_WITH_TIMEOUT(gate.reached.load(), kTimeoutMs);
        QVERIFY(run.session.isRunning());
        // One operation at a time.
        QVERIFY(!run.session.scan(card.path()));
        QVERIFY(!run.session.clearCard());
        // Cancel comes before the release, so the worker sees the request as soon as it resumes
        // and does not finish the cell.
        run.session.cancel();
        gate.go.release();
        const CellReadResult read = run.awaitRead();
        QCOMPARE(read.status.code(), StatusCode::Cancelled);
        QVERIFY(!run.progress.isEmpty());
        // Progress stopped near the gate: at most one byte past holdAt, never the full cell.
        QVERIFY(run.progress.last() <= gate.holdAt + 1);
        // The card answers the next operation as if nothing had happened.
        QCOMPARE(run.scan().scan.summaryText(), QStringLiteral("Обнаружена карта ZK 3-96"));
        // The cancelled read changed nothing on the card.
        QCOMPARE(chipFile(card.path(), 2), cellBytes(threeCellCard().at(2)));
        QVERIFY(run.read(2).ok());
    }

    void clearCellMarksOnlyThatCell_data() { addDeviceRows(); }
    void clearCellMarksOnlyThatCell() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        const QByteArray before = chipFile(card.path(), 3);
        SessionRun run(card.path(), cardDeviceFactory(lineLevel));
        QVERIFY(run.scan().status.ok());
        // Passes the start result into awaitClear. A refused clearCell gives NoAnswer and the test
        // fails on the next check.
        const Status cleared = run.awaitClear(run.session.clearCell(3));
        QVERIFY2(cleared.ok(), qPrintable(statusMessage(cleared).text));
        const QByteArray after = chipFile(card.path(), 3);
        // Clearing rewrites only byte 0 to 0xAA, and the rest of the chip keeps its old contents.
        QCOMPARE(int(quint8(after[0])), 0xAA);
        QCOMPARE(after.mid(1), before.mid(1));
        // Chip 2 next to it is untouched.
        QCOMPARE(chipFile(card.path(), 2), cellBytes(threeCellCard().at(2)));
        QVERIFY(run.scan().status.ok());
        // After a new scan, cell 3 is listed as empty while 2 and 4 stay as before.
        QCOMPARE(run.items(), (QStringList{"2 1234 (Версия: R1K)", "3 Пусто.", "4 Пусто."}));
    }

    void clearCardClearsExactlyTheListedCells_data() { addDeviceRows(); }
    void clearCardClearsExactlyTheListedCells() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        std::map<int, CellImage> cells = threeCellCard();
        // Chip 5 has data but is not among the listed cells, so clearCard must leave it alone.
        cells[5] = dataCell(4660, 0x55); // counted, not listed
        cells[7] = dataCell(99, 0xFF);
        cells[7][60] = 0; // no meter number: not counted
        writeCard(card.path(), cells);
        SessionRun run(card.path(), cardDeviceFactory(lineLevel));
        QVERIFY(run.scan().status.ok());
        const Status cleared = run.awaitClear(run.session.clearCard());
        QVERIFY2(cleared.ok(), qPrintable(statusMessage(cleared).text));
        // Only the three listed chips get 0xAA in byte 0.
        for (int chip : {2, 3, 4})
            QCOMPARE(int(quint8(chipFile(card.path(), chip).at(0))), 0xAA);
        QCOMPARE(chipFile(card.path(), 5), cellBytes(cells[5]));
        QCOMPARE(chipFile(card.path(), 7), cellBytes(cells[7]));
        // Chip 6 never had a file, and clearing the card must not create one.
        QVERIFY(!QFile::exists(chipPath(card.path(), 6)));
    }

    void folderWithAMissingChip_data() { addDeviceRows(); }
    void folderWithAMissingChip() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        // Chip 3 has no file, so only two chips are listed.
        writeCard(card.path(), {{2, dataCell(1234, 0xFF)}, {4, dataCell(515, 0xAA)}});
        SessionRun run(card.path(), cardDeviceFactory(lineLevel));
        const ReaderScan found = run.scan();
        QVERIFY(found.status.ok());
        QCOMPARE(found.scan.summaryText(), QStringLiteral("Обнаружена карта ZK 2-64"));
        QCOMPARE(run.items(), (QStringList{"2 1234 (Версия: R1K)", "4 515 (Версия: R2K)"}));
        // The missing chip reads as all ones and takes no clearing: no file appears for it.
        const CellReadResult read = run.read(3);
        QVERIFY(read.ok());
        // A read of the absent chip succeeds with a full cell of 0xFF bytes.
        QVERIFY(read.value == CellImage(kCellBytes, 0xFF));
        // Clearing the absent chip reports success but writes nothing.
        QVERIFY(run.awaitClear(run.session.clearCell(3)).ok());
        QVERIFY(!QFile::exists(chipPath(card.path(), 3)));
    }

    void readerThatCannotBeActivated_data() {
        // Adds the lineLevel column. The rows below fill it together with reader and cause.
        addCardDeviceColumn();
        // "device": a path that is no folder, which the product takes for a parallel port
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("cause");
        for (bool lineLevel : {false, true}) {
            const char* device = cardDeviceName(lineLevel);
            // Each device gets two rows: one whose reader path does not exist, and one whose chip
            // 3 file is too short. The cause is a fragment the error text must contain.
            QTest::addRow("%s: no such reader", device) << lineLevel << "device"
                                                        << "не найден";
            QTest::addRow("%s: short chip file", device) << lineLevel << "short"
                                                         << "100 байт";
        }
    }
    void readerThatCannotBeActivated() {
        QFETCH(bool, lineLevel);
        QFETCH(QString, reader);
        QFETCH(QString, cause);
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        // The "device" row points at a name inside the card folder that does not exist.
        QString path = card.path() + QStringLiteral("/parport9");
        // The "short" row uses the real folder but truncates chip 3 to 100 bytes.
        if (reader == QLatin1String("short")) {
            path = card.path();
            QFile chip(chipPath(path, 3));
            QVERIFY(chip.open(QIODevice::WriteOnly | QIODevice::Truncate));
            chip.write(QByteArray(100, char(0x11)));
        }
        SessionRun run(path, cardDeviceFactory(lineLevel));
        const ReaderScan found = run.scan();
        // Both causes end in CardUnavailable. Only the message tells them apart.
        QCOMPARE(found.status.code(), StatusCode::CardUnavailable);
        QVERIFY2(statusMessage(found.status).text.contains(cause),
                 qPrintable(statusMessage(found.status).text));
        // Without a reader nothing else starts.
        QVERIFY(!run.session.readerFound());
        // readCell, clearCell and clearCard all refuse to start without a found reader.
        QVERIFY(!run.session.readCell(2));
        QVERIFY(!run.session.clearCell(2));
        QVERIFY(!run.session.clearCard());
        // Chip 2 keeps its bytes whatever the cause.
        QCOMPARE(chipFile(card.path(), 2), cellBytes(threeCellCard().at(2)));
    }

    void readerThatWentAwayAfterTheScan_data() { addDeviceRows(); }
    void readerThatWentAwayAfterTheScan() {
        QFETCH(bool, lineLevel);
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        SessionRun run(card.path(), cardDeviceFactory(lineLevel));
        QVERIFY(run.scan().status.ok());
        // The folder vanishes after a successful scan, so the session still believes it has a
        // reader.
        QVERIFY(card.remove());
        const CellReadResult read = run.read(2);
        // The read fails with CardUnavailable and a "not found" message rather than with NoAnswer.
        QCOMPARE(read.status.code(), StatusCode::CardUnavailable);
        QVERIFY2(statusMessage(read.status).text.contains(QStringLiteral("не найдена")),
                 qPrintable(statusMessage(read.status).text));
        const Status cleared = run.awaitClear(run.session.clearCard());
        // clearCard is still started, and it reports the same status through cleared.
        QCOMPARE(cleared.code(), StatusCode::CardUnavailable);
    }

    void sessionGoingAwayWaitsForItsRead() {
        QTemporaryDir card;
        writeCard(card.path(), threeCellCard());
        ReadGate gate;
        {
            // Only the line-level device is used here. The run is scoped so the session is
            // destroyed right after the gate opens, while the read may still be running.
            SessionRun run(card.path(), gatedFactory(true, gate));
            QVERIFY(run.scan().status.ok());
            QVERIFY(run.session.readCell(2));
            QTRY_VERIFY_WITH_TIMEOUT(gate.reached.load(), kTimeoutMs);
            gate.go.release();
        }
        // The read ended before the session went, and left the card as it was.
        QCOMPARE(chipFile(card.path(), 2), cellBytes(threeCellCard().at(2)));
    }
};

// Runs the tests under a core application with no display.
QTEST_GUILESS_MAIN(CardSessionTest)
#include "test_card_session.moc"
