// Sessions doing their whole work without windows: requests on their own workers, saves into
// their own data folders, and the question before another meter's unsaved archive goes.
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/meter_link.h"
#include "link/request_runner.h"
#include "messages/status_messages.h"
#include "protocol/variant.h"
#include "session/archive_session.h"
#include "sim/simulated_backend.h"
#include "storage/data_file.h"
#include "support/archive_samples.h"
#include "support/card_samples.h"
#include "support/meter_images.h"
#include "support/scripted_backend.h"

using namespace kelvo;
using Outcome = ArchiveSession::RequestOutcome;
using TakeOver = ArchiveSession::TakeOver;

namespace {

constexpr int kTimeoutMs = 60000;
const QDate kToday = QDate::currentDate();

std::shared_ptr<SimulatedMeter> simulatedMeter(Variant variant, int number, int days, int hours) {
    return std::make_shared<SimulatedMeter>(test::meterImages(variant, kToday, days, hours, number),
                                            FaultPlan{});
}

// Runs the request that `start` starts and hands back how it ended.
Outcome runRequest(ArchiveSession& session, const std::function<bool()>& start) {
    QSignalSpy finished(&session, &ArchiveSession::requestFinished);
    if (!start())
        return {};
    if (!finished.wait(kTimeoutMs))
        return {};
    return finished.first().first().value<Outcome>();
}

// An unsaved archive of meter 1234 with three records.
void giveUnsavedArchive(ArchiveSession& session) {
    session.replaceArchive(test::sampleHeader(1234, 0), test::sampleRecords(3), {}, false);
}

void expectUnsavedArchiveKept(const ArchiveSession& session) {
    QCOMPARE(session.header().meterNumber, 1234);
    QCOMPARE(session.records().size(), std::size_t(3));
    QVERIFY(!session.dataSaved());
}

} // namespace

class SessionWorkTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<Outcome>(); }

    // Two sessions, each with its own port, worker and folder, read two meters at the same time
    // and save where each was told to; the process's current folder never moves.
    void twoSessionsReadTwoMetersIntoTwoFolders() {
        const QString startFolder = QDir::currentPath();
        QTemporaryDir folderA;
        QTemporaryDir folderB;
        ArchiveSession a(
            DataFolder(folderA.path()),
            std::make_unique<SimulatedBackend>(simulatedMeter(Variant::R1K, 1234, 40, 0)));
        ArchiveSession b(
            DataFolder(folderB.path()),
            std::make_unique<SimulatedBackend>(simulatedMeter(Variant::R2K, 777, 0, 100)));
        a.setArchiveKind(kAllDaily);
        b.setArchiveKind(kAllHourly);
        QSignalSpy finishedA(&a, &ArchiveSession::requestFinished);
        QSignalSpy finishedB(&b, &ArchiveSession::requestFinished);
        QVERIFY(a.startArchiveRead());
        QVERIFY(b.startArchiveRead());
        QVERIFY(a.requestRunning() && b.requestRunning());
        // One request at a time per session.
        QVERIFY(!a.startCurrentValuesRead());
        QTRY_VERIFY_WITH_TIMEOUT(finishedA.size() == 1 && finishedB.size() == 1, kTimeoutMs);

        QCOMPARE(a.header().meterNumber, 1234);
        QCOMPARE(b.header().meterNumber, 777);
        QCOMPARE(a.records().size(), std::size_t(40));
        QCOMPARE(b.records().size(), std::size_t(100));
        QVERIFY(!b.hourlyDates().isEmpty());
        QCOMPARE(b.chosenDay(), b.hourlyDates().first());

        const Result<QString> savedA = a.saveAsNew();
        const Result<QString> savedB = b.saveAsNew();
        QVERIFY2(savedA.ok(), qPrintable(statusMessage(savedA.status).text));
        QVERIFY2(savedB.ok(), qPrintable(statusMessage(savedB.status).text));
        QCOMPARE(QFileInfo(savedA.value).absolutePath(), QDir(folderA.path()).absolutePath());
        QCOMPARE(QFileInfo(savedB.value).absolutePath(), QDir(folderB.path()).absolutePath());
        QVERIFY(a.dataSaved() && b.dataSaved());
        // Each folder's database takes its archive on its own writer; the folders stay until then.
        QTRY_VERIFY_WITH_TIMEOUT(a.databaseWritesRunning() == 0 && b.databaseWritesRunning() == 0,
                                 kTimeoutMs);
        QCOMPARE(QDir::currentPath(), startFolder);

        // Each loads back from its own folder what it saved.
        ArchiveSession again(DataFolder(folderB.path()));
        const Result<TakeOver> loaded = again.load(QFileInfo(savedB.value).fileName());
        QVERIFY(loaded.ok());
        QCOMPARE(again.header().meterNumber, 777);
        QCOMPARE(again.archiveKind(), int(kAllHourly));
        QCOMPARE(again.records().size(), std::size_t(100));
    }

    // Each request holds its port from its first block to its last: a read opens it once for
    // the header and the archive, a search once for each port it tries (the meter answers on
    // the third).
    void eachRequestOpensItsPortOnce_data() {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("archive") << "archive" << QStringList{"COM3"};
        QTest::newRow("current values") << "current" << QStringList{"COM3"};
        QTest::newRow("search") << "search" << QStringList{"COM1", "COM2", "COM3"};
    }
    void eachRequestOpensItsPortOnce() {
        QFETCH(QString, request);
        QFETCH(QStringList, opened);
        SimulatedMeter meter(test::meterImages(Variant::R1K, kToday, 10, 0, 777), FaultPlan{});
        auto* port = new test::ScriptedBackend;
        // Only the meter's port answers.
        port->onOpen = [port, &meter](const QString& name) {
            if (name == QStringLiteral("COM3"))
                port->attach(meter);
            else
                port->onWrite = {};
        };
        ArchiveSession session({}, std::unique_ptr<PortBackend>(port));
        session.setPortName(QStringLiteral("COM3"));
        session.setArchiveKind(kAllDaily);
        const Outcome outcome = runRequest(session, [&] {
            if (request == QStringLiteral("archive"))
                return session.startArchiveRead();
            if (request == QStringLiteral("current"))
                return session.startCurrentValuesRead();
            return session.startMeterSearch({"COM1", "COM2", "COM3", "COM4"});
        });
        QCOMPARE(outcome.status.code(), StatusCode::Ok);
        QCOMPARE(port->opened, opened);
        QCOMPARE(port->closes, int(opened.size()));
    }

    // A read of another meter's archive, whole or cut short with records, asks before the
    // unsaved archive in memory goes: "Да" takes the fresh reading, "Нет" keeps the archive
    // as it was. The same meter's fresh archive needs no question.
    void readOverAnotherMetersUnsavedArchiveAsksFirst_data() {
        QTest::addColumn<int>("meterNumber");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("consent");
        QTest::addColumn<TakeOver>("first");
        QTest::newRow("another meter, whole read, yes")
            << 777 << false << true << TakeOver::NeedsConsent;
        QTest::newRow("another meter, whole read, no")
            << 777 << false << false << TakeOver::NeedsConsent;
        QTest::newRow("another meter, cancelled read, yes")
            << 777 << true << true << TakeOver::NeedsConsent;
        QTest::newRow("another meter, cancelled read, no")
            << 777 << true << false << TakeOver::NeedsConsent;
        QTest::newRow("same meter: taken at once") << 1234 << false << true << TakeOver::Archive;
    }
    void readOverAnotherMetersUnsavedArchiveAsksFirst() {
        QFETCH(int, meterNumber);
        QFETCH(bool, cancelled);
        QFETCH(bool, consent);
        QFETCH(TakeOver, first);
        SimulatedMeter meter(test::meterImages(Variant::R2K, kToday, 30, 0, meterNumber),
                             FaultPlan{});
        auto* port = new test::ScriptedBackend;
        port->attach(meter);
        ArchiveSession session({}, std::unique_ptr<PortBackend>(port));
        if (cancelled) {
            port->beforeRead = [&](int) {
                if (meter.blocksSent() == 6)
                    session.link().requestCancel();
            };
        }
        giveUnsavedArchive(session);
        session.setArchiveKind(kAllDaily);
        QSignalSpy records(&session, &ArchiveSession::recordsChanged);

        const Outcome outcome = runRequest(session, [&] { return session.startArchiveRead(); });
        QCOMPARE(outcome.taken, first);
        QCOMPARE(outcome.status.code(), cancelled ? StatusCode::Cancelled : StatusCode::Ok);
        if (first == TakeOver::Archive) {
            QCOMPARE(session.records().size(), std::size_t(30));
            return;
        }
        // Nothing of the archive in memory has gone while the question is open.
        expectUnsavedArchiveKept(session);
        QCOMPARE(records.size(), 0);
        // No other request starts before the answer.
        QVERIFY(!session.startCurrentValuesRead());

        const TakeOver taken = session.takePending(consent);
        if (!consent) {
            QCOMPARE(taken, TakeOver::Nothing);
            expectUnsavedArchiveKept(session);
        } else {
            QCOMPARE(taken, TakeOver::Archive);
            QCOMPARE(session.header().meterNumber, 777);
            QVERIFY(!session.records().empty());
            QVERIFY(session.records().size() < (cancelled ? 30u : 31u));
            QVERIFY(!session.dataSaved());
        }
        // The answer is given once: the next request may start.
        QCOMPARE(session.takePending(true), TakeOver::Nothing);
        QVERIFY(session.startCurrentValuesRead());
        session.runner().stopAndWait();
    }

    // A card cell and a data file of another meter ask the same question; asked again with
    // the user's consent they are taken over.
    void importOrLoadOverAnotherMetersUnsavedArchiveAsksFirst_data() {
        QTest::addColumn<bool>("fromCard");
        QTest::newRow("card cell") << true;
        QTest::newRow("data file") << false;
    }
    void importOrLoadOverAnotherMetersUnsavedArchiveAsksFirst() {
        QFETCH(bool, fromCard);
        QTemporaryDir folder;
        ArchiveSession session{DataFolder(folder.path())};
        giveUnsavedArchive(session);
        CellImage cell = test::dataCell(777, 0xFF);
        test::putRecord(cell, 0, QDate(2007, 2, 1), 5);
        StoredArchive file;
        file.header = test::sampleHeader(777, 5);
        file.records = test::sampleRecords(24, true);
        QVERIFY(test::writeBytes(folder.filePath("777.kvd"),
                                 encodeDataFile(file.header, file.records)));
        const auto take = [&](bool consent) {
            if (fromCard)
                return session.importCardCell(cell, false, QDateTime::currentDateTime(), consent);
            const Result<TakeOver> loaded = session.load(QStringLiteral("777.kvd"), consent);
            return loaded.ok() ? loaded.value : TakeOver::Nothing;
        };
        QCOMPARE(take(false), TakeOver::NeedsConsent);
        expectUnsavedArchiveKept(session);
        QCOMPARE(take(true), TakeOver::Archive);
        QCOMPARE(session.header().meterNumber, 777);
        QCOMPARE(session.archiveKind(), fromCard ? int(kCardData) : int(kAllHourly));
    }

    // A cell that holds no meter's archive is never imported, with or without consent: its
    // bytes would decode into a meter 65535 with nonsense values.
    void aCellWithoutAnArchiveChangesNothing_data() {
        QTest::addColumn<int>("cellCase");
        QTest::newRow("cleared") << 0;
        QTest::newRow("never written") << 1;
        QTest::newRow("short") << 2;
    }
    void aCellWithoutAnArchiveChangesNothing() {
        QFETCH(int, cellCase);
        const CellImage cells[] = {test::emptyCell(), CellImage(test::kCellBytes, 0xFF),
                                   CellImage(64, 0)};
        ArchiveSession session;
        giveUnsavedArchive(session);
        QSignalSpy changes(&session, &ArchiveSession::headerChanged);
        for (const bool consent : {false, true})
            QCOMPARE(session.importCardCell(cells[cellCase], false, QDateTime::currentDateTime(),
                                            consent),
                     TakeOver::Nothing);
        expectUnsavedArchiveKept(session);
        QCOMPARE(changes.size(), 0);
    }

    void aFileThatIsNoArchiveIsRefusedAndChangesNothing() {
        QTemporaryDir folder;
        ArchiveSession session{DataFolder(folder.path())};
        giveUnsavedArchive(session);
        QVERIFY(test::writeBytes(folder.filePath("short.kvd"), QByteArray(20, '\x01')));
        const Result<TakeOver> loaded = session.load(QStringLiteral("short.kvd"));
        QCOMPARE(loaded.status.code(), StatusCode::StorageFailed);
        QCOMPARE(statusMessage(loaded.status).text,
                 QStringLiteral("Ошибка при открытии файла %1: это не файл архива")
                     .arg(folder.filePath("short.kvd")));
        expectUnsavedArchiveKept(session);
    }
};

QTEST_GUILESS_MAIN(SessionWorkTest)
#include "test_session_work.moc"
