// The archive in memory and its rules, without windows: taking over a reading, a fresh header
// and a loaded file, and marking a save.
#include <QSignalSpy>
#include <QTest>

#include "common/read_time.h"
#include "session/archive_session.h"
#include "support/archive_samples.h"

using namespace kelvo;
using test::sampleHeader;
using test::sampleRecords;

namespace {

// One shared read time for the headers and readings, so freshHeader can compare the stamped time
// against it.
const QDateTime kReadTime(QDate(2026, 12, 12), QTime(10, 30));

// A finished request of an archive kind that brought `count` records of meter `number`.
ArchiveReading archiveReading(int number, int count, bool datesReplaced) {
    // An Ok status with both header and archive read. Header and readTime share kReadTime, and two
    // hourly dates are set only when datesReplaced is true.
    ArchiveReading reading;
    reading.status = StatusCode::Ok;
    reading.headerRead = true;
    reading.archiveRead = true;
    reading.header = sampleHeader(number, 5, kReadTime);
    reading.readTime = kReadTime;
    reading.records = sampleRecords(count, true);
    reading.datesReplaced = datesReplaced;
    if (datesReplaced)
        reading.hourlyDates = {"01.03.2007", "02.03.2007"};
    return reading;
}

// An unsaved archive of meter 1234 with three records and one hourly date.
void giveUnsavedArchive(ArchiveSession& session) {
    // Tests that need this archive saved call markSaved after it.
    session.replaceArchive(sampleHeader(1234, 0), sampleRecords(3), {"01.03.2007"}, false);
}

} // namespace

class ArchiveSessionTest : public QObject {
    Q_OBJECT
private slots:
    // A new session has no records and counts as saved, so the first reading or header replaces it
    // without asking.
    void startsEmptyAndSavedOnCom1() {
        ArchiveSession session;
        QVERIFY(session.records().empty());
        QVERIFY(session.hourlyDates().isEmpty());
        QVERIFY(session.dataSaved());
        QCOMPARE(session.portName(), QStringLiteral("COM1"));
        // The header's read time is the start, so a panel shows a real time from the first.
        QVERIFY(qAbs(readTimeToDateTime(session.header().readTime)
                         .secsTo(QDateTime::currentDateTime())) < 3600);
    }

    void readingReplacesTheArchive_data() {
        QTest::addColumn<bool>("datesReplaced");
        QTest::newRow("whole memory: new dates") << true;
        QTest::newRow("daily range: dates kept") << false;
    }
    void readingReplacesTheArchive() {
        QFETCH(bool, datesReplaced);
        ArchiveSession session;
        giveUnsavedArchive(session);
        // Marking the archive saved first makes the reading's unsaved state show up as exactly one
        // dataSavedChanged.
        session.markSaved();
        QSignalSpy records(&session, &ArchiveSession::recordsChanged);
        QSignalSpy header(&session, &ArchiveSession::headerChanged);
        QSignalSpy saved(&session, &ArchiveSession::dataSavedChanged);
        ArchiveReading reading = archiveReading(77, 30, datesReplaced);
        // A full archive reading replaces the records and header regardless of which meter was in
        // memory. With datesReplaced false, the one old hourly date stays.
        QCOMPARE(session.takeReading(reading, 5), ArchiveSession::TakeOver::Archive);
        QCOMPARE(session.records().size(), std::size_t(30));
        QCOMPARE(session.header().meterNumber, 77);
        const QStringList dates =
            datesReplaced ? QStringList{"01.03.2007", "02.03.2007"} : QStringList{"01.03.2007"};
        QCOMPARE(session.hourlyDates(), dates);
        QVERIFY(!session.dataSaved());
        QCOMPARE(records.size(), 1);
        QCOMPARE(header.size(), 1);
        QCOMPARE(saved.size(), 1);
    }

    // A request that ended before the header came leaves everything as it was, whether it
    // was cancelled, the port would not open, or the line failed.
    void noHeaderChangesNothing() {
        ArchiveSession session;
        giveUnsavedArchive(session);
        QSignalSpy anything(&session, &ArchiveSession::headerChanged);
        ArchiveReading reading;
        reading.status = StatusCode::PortLost;
        // A reading whose flags are left at their defaults returns Nothing, as do header blocks
        // from a port that would not open. The spy shows that neither announced a header change.
        QCOMPARE(session.takeReading(reading, 0), ArchiveSession::TakeOver::Nothing);
        HeaderBlocks blocks;
        blocks.status = StatusCode::PortUnavailable;
        QCOMPARE(session.takeHeaderBlocks(blocks, 0, kReadTime), ArchiveSession::TakeOver::Nothing);
        QCOMPARE(session.records().size(), std::size_t(3));
        QCOMPARE(session.header().meterNumber, 1234);
        QVERIFY(!session.dataSaved());
        QCOMPARE(anything.size(), 0);
    }

    void freshHeader_data() {
        QTest::addColumn<bool>("hasArchive");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("freshNumber");
        QTest::addColumn<bool>("consent");
        QTest::addColumn<ArchiveSession::TakeOver>("taken");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("stamped"); // kind and read time are the new read's
        using T = ArchiveSession::TakeOver;
        QTest::newRow("nothing in memory")
            << false << true << 77 << false << T::Header << 0 << 77 << true;
        QTest::newRow("same meter: the archive stays")
            << true << false << 1234 << false << T::Header << 3 << 1234 << false;
        QTest::newRow("another meter, saved: the archive goes")
            << true << true << 77 << false << T::Header << 0 << 77 << true;
        QTest::newRow("another meter, unsaved: ask first")
            << true << false << 77 << false << T::NeedsConsent << 3 << 1234 << false;
        QTest::newRow("another meter, unsaved, the user agreed")
            << true << false << 77 << true << T::Header << 0 << 77 << true;
    }
    void freshHeader() {
        QFETCH(bool, hasArchive);
        QFETCH(bool, saved);
        QFETCH(int, freshNumber);
        QFETCH(bool, consent);
        QFETCH(ArchiveSession::TakeOver, taken);
        QFETCH(int, records);
        QFETCH(int, number);
        QFETCH(bool, stamped);
        ArchiveSession session;
        if (hasArchive) {
            giveUnsavedArchive(session);
            if (saved)
                session.markSaved();
        }
        const MeterHeader before = session.header();
        MeterHeader fresh = sampleHeader(freshNumber, 0, kReadTime);
        // fresh and refreshed both carry heat1 999, so whichever header is taken shows it, while a
        // refused take keeps the old value.
        fresh.heat1 = 999;
        MeterHeader refreshed = before;
        refreshed.heat1 = 999;
        QCOMPARE(session.takeFreshHeader(fresh, refreshed, 4, kReadTime, consent), taken);
        QCOMPARE(int(session.records().size()), records);
        QCOMPARE(session.header().meterNumber, number);
        if (taken == ArchiveSession::TakeOver::NeedsConsent) {
            QCOMPARE(session.header().heat1, before.heat1);
            QVERIFY(!session.dataSaved());
            return;
        }
        QCOMPARE(session.header().heat1, 999.f);
        QCOMPARE(int(session.header().archiveKind), stamped ? 4 : int(before.archiveKind));
        QCOMPARE(session.header().readTime,
                 stamped ? dateTimeToReadTime(kReadTime) : before.readTime);
        // Dropping another meter's archive leaves nothing unsaved behind.
        if (records == 0 && hasArchive)
            QVERIFY(session.dataSaved() && session.hourlyDates().isEmpty());
    }

    // A loaded file is a saved archive, but loading it does not change whether the archive in
    // memory before it was saved. Another meter's file asks before an unsaved archive goes.
    void fileReplacesTheArchiveAndKeepsTheSavedMark() {
        ArchiveSession session;
        giveUnsavedArchive(session);
        const auto file = [] {
            StoredArchive stored;
            stored.header = sampleHeader(55, 5);
            stored.records = sampleRecords(48, true);
            stored.hourlyDates = {"01.03.2007", "02.03.2007"};
            return stored;
        };
        // Without consent the file of meter 55 is refused and meter 1234 stays. With consent it
        // replaces the archive, which stays unsaved because it was unsaved before the load.
        QCOMPARE(session.takeFile(file()), ArchiveSession::TakeOver::NeedsConsent);
        QCOMPARE(session.header().meterNumber, 1234);
        QCOMPARE(session.takeFile(file(), true), ArchiveSession::TakeOver::Archive);
        QCOMPARE(session.archiveKind(), 5);
        QCOMPARE(session.header().meterNumber, 55);
        QCOMPARE(session.records().size(), std::size_t(48));
        QCOMPARE(session.hourlyDates().size(), 2);
        QVERIFY(!session.dataSaved());
        session.markSaved();
        QVERIFY(session.dataSaved());
    }

    void portNameIsAnnouncedOnlyWhenItChanges() {
        ArchiveSession session;
        QSignalSpy changed(&session, &ArchiveSession::portNameChanged);
        // COM1 is already the starting name, so only the change to COM3 emits.
        session.setPortName(QStringLiteral("COM1"));
        session.setPortName(QStringLiteral("COM3"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(session.portName(), QStringLiteral("COM3"));
    }
};

QTEST_GUILESS_MAIN(ArchiveSessionTest)
#include "test_archive_session.moc"
