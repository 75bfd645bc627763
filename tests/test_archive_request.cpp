/*
 * Drives archive requests against a simulated meter behind a scripted port, then checks which
 * blocks were asked for, which records came back and what the reading reports. Each test builds a
 * Rig, which makes fresh meter images. run or readOnItsPort then builds the simulated meter, the
 * scripted backend and the MeterLink from those images, so images, faults, beforeRead and opens
 * must all be set before either call. The checks read the meter's request log afterwards, along
 * with the backend's record of bytes written, reads, opens, closes and line changes. The last
 * tests check the header-only classification and the record sort on their own.
 */
#include <QTest>

#include "common/read_time.h"
#include "keeping/stored_history_read.h"
#include "link/meter_link.h"
#include "link/open_port.h"
#include "messages/status_messages.h"
#include "protocol/archive_request.h"
#include "protocol/meter_line.h"
#include "protocol/sort_records.h"
#include "support/meter_images.h"
#include "support/port_mapping.h"
#include "support/scripted_backend.h"

using namespace kelvo;
using test::ScriptedBackend;

namespace {

using Request = SimulatedMeter::BlockRequest;

// Holds the inputs of one simulated exchange and the objects built from them. The images come from
// test::meterImages with meter number 777, which the header checks expect back.
struct Rig {
    Rig(const QDate& today, int days, int hours = 0, FaultPlan faults = {},
        Variant variant = Variant::R1K)
        : images(test::meterImages(variant, today, days, hours, 777)), faults(faults) {}
    // The request through the one opening of its port that its caller holds.
    ArchiveReading run(const ArchiveRequest& request, const MeterHeader& current = {}) {
        // Rebuilding here gives every run a new meter with an empty request log. The port stays
        // open until open goes out of scope, which happens only after runArchiveRequest has
        // produced its result.
        setUp();
        const OpenPort open(*link, test::testPort(QStringLiteral("COM1")), kMeterLine);
        return runArchiveRequest(*link, request, current);
    }
    // The request as the program runs it, opening its port itself.
    ArchiveReading readOnItsPort(const ArchiveRequest& request) {
        setUp();
        // The port is opened inside the call, so unopenablePort can watch that attempt fail before
        // any byte is sent.
        return readJoiningStoredHistory(*link, test::testPort(QStringLiteral("COM1")), request, {},
                                        {});
    }
    void setUp() {
        // The meter is built from the current images and faults, so edits made to images after the
        // Rig was constructed still reach it, as in invalidDayBytesAreSkipped.
        meter = std::make_unique<SimulatedMeter>(images, faults);
        // The backend is created raw and handed to MeterLink, which owns it. port stays a
        // non-owning pointer that is valid while link lives, and each setUp replaces both.
        port = new ScriptedBackend;
        port->attach(*meter);
        // beforeRead and opens are copied at this point, so a test must assign them before calling
        // run or readOnItsPort.
        port->beforeRead = beforeRead;
        port->opens = opens;
        link = std::make_unique<MeterLink>(std::unique_ptr<PortBackend>(port));
    }
    // Addresses of the blocks asked for after the header (the hourly memory's block 0).
    QList<int> archiveAddresses() const {
        const auto& requests = meter->requests();
        std::size_t first = 0;
        for (std::size_t i = 0; i < requests.size(); ++i) {
            // The loop does not stop at a match, so the list starts after the last request for
            // block 0 of memory 0xA0. If there is no such request, first stays 0 and every address
            // is returned.
            if (requests[i] == Request{0xA0, 0})
                first = i + 1;
        }
        QList<int> addresses;
        for (std::size_t i = first; i < requests.size(); ++i)
            addresses << requests[i].address;
        return addresses;
    }
    // Two bytes at offsets 2 and 3 of the daily image, high byte first: bytes 0x01 and 0x40 give
    // 256 + 64 = 320. The interval and current-month offsets are measured from this value.
    int pointer() const { return images.daily[2] << 8 | images.daily[3]; }

    MeterImages images;
    FaultPlan faults;
    std::unique_ptr<SimulatedMeter> meter;
    ScriptedBackend* port = nullptr;
    std::unique_ptr<MeterLink> link;
    std::function<void(int)> beforeRead;
    bool opens = true;
};

QStringList dates(const RecordList& records) {
    QStringList list;
    for (const auto& r : records)
        list << r->dateText;
    return list;
}

// Builds a request of the given kind. today is assigned only when it is valid, so callers that
// pass none keep the request's own default; from and to are always copied and are invalid when
// omitted.
ArchiveRequest kindRequest(int kind, const QDate& today = {}, const QDate& from = {},
                           const QDate& to = {}) {
    ArchiveRequest request;
    request.kind = kind;
    if (today.isValid())
        request.today = today;
    request.from = from;
    request.to = to;
    return request;
}

// The Rig fixtures count their records back from this day, so seven daily records run from the 6th
// to the 12th.
const QDate kToday(2026, 12, 12);

} // namespace

class ArchiveRequestTest : public QObject {
    Q_OBJECT
private slots:
    // Seven 32-byte records fill 64 to 288. The block at 256 also holds the slot after the seventh
    // record, so four blocks are read and nothing after them.
    void allDailyStopsAtTheEndMarker() {
        Rig rig(kToday, 7);
        const ArchiveReading r = rig.run(kindRequest(kAllDaily));
        QCOMPARE(r.status.code(), StatusCode::Ok);
        QVERIFY(r.headerRead && r.archiveRead && r.datesReplaced);
        QVERIFY(r.hourlyDates.isEmpty());
        // The header is exactly these two block requests, in this order, before any archive block.
        const std::vector<Request> header{{0xA2, 0}, {0xA0, 0}};
        QVERIFY(std::equal(header.begin(), header.end(), rig.meter->requests().begin()));
        QCOMPARE(rig.archiveAddresses(), (QList<int>{64, 128, 192, 256}));
        QCOMPARE(r.records.size(), std::size_t(7));
        QCOMPARE(r.records.front()->dateText, QStringLiteral("06.12.2026"));
        QCOMPARE(r.records.back()->dateText, QStringLiteral("12.12.2026"));
        QCOMPARE(r.header.meterNumber, 777);
        QCOMPARE(int(r.header.archiveKind), 0);
        QVERIFY(r.readTime.isValid());
        // The header's stored read time and the reading's own time agree on the date.
        QCOMPARE(readTimeToDateTime(r.header.readTime).date(), r.readTime.date());
    }

    // With no records the first block at 64 already ends the archive, so the read stops after that
    // one block.
    void emptyArchiveReadsOneBlock() {
        Rig rig(kToday, 0);
        const ArchiveReading r = rig.run(kindRequest(kAllDaily));
        QCOMPARE(r.status.code(), StatusCode::Ok);
        QCOMPARE(rig.archiveAddresses(), QList<int>{64});
        QVERIFY(r.records.empty());
    }

    void invalidDayBytesAreSkipped() {
        Rig rig(kToday, 6);
        // Day values 0 and 32 lie outside any month. Those two records are dropped but the read
        // still goes to the end, so the block list is the same as for six good records.
        rig.images.daily[64 + 32] = 0;  // second record
        rig.images.daily[64 + 96] = 32; // fourth record
        const ArchiveReading r = rig.run(kindRequest(kAllDaily));
        QCOMPARE(r.records.size(), std::size_t(4));
        QCOMPARE(rig.archiveAddresses(), (QList<int>{64, 128, 192, 256}));
    }

    // Records are 32 bytes and blocks 64, so n days of the month start n * 32 before the pointer.
    // The 12th gives -384 and six blocks for twelve records, and the 31st gives -992 and sixteen
    // blocks. Five records reach the start of the memory, so the read begins at 64 (offset 0 here)
    // and needs three blocks. With no record, only the pointer is read.
    void currentMonth_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("firstOffset"); // of the first block, from the pointer (or 64)
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("records");
        QTest::newRow("12th") << kToday << 40 << -384 << 6 << 12;
        QTest::newRow("1st") << QDate(2026, 12, 1) << 40 << -32 << 1 << 1;
        QTest::newRow("31st") << QDate(2026, 12, 31) << 40 << -992 << 16 << 31;
        QTest::newRow("start of the memory") << kToday << 5 << 0 << 3 << 5;
        QTest::newRow("no record yet") << kToday << 0 << 0 << 0 << 0;
    }
    void currentMonth() {
        QFETCH(QDate, today);
        QFETCH(int, days);
        QFETCH(int, firstOffset);
        QFETCH(int, blocks);
        QFETCH(int, records);
        Rig rig(today, days);
        const ArchiveReading r = rig.run(kindRequest(kDailyCurrentMonth, today));
        QCOMPARE(r.status.code(), StatusCode::Ok);
        QList<int> addresses = rig.archiveAddresses();
        QCOMPARE(addresses.takeFirst(), 0); // the pointer
        QCOMPARE(addresses.size(), blocks);
        if (blocks > 0)
            QCOMPARE(addresses.first(), firstOffset ? rig.pointer() + firstOffset : 64);
        QCOMPARE(int(r.records.size()), records);
        if (records > 0)
            QCOMPARE(r.records.back()->dateText, today.toString(QStringLiteral("dd.MM.yyyy")));
        // A slice of one month does not set datesReplaced; only reads of the whole memory do.
        QVERIFY(!r.datesReplaced);
    }

    // The newest day sits at -32 from the pointer and each older day 32 bytes further back. The
    // 9th is at -128, so the 9th to the 11th needs the blocks at -128 and -64, and the 12th, which
    // also lies in the second block, is dropped. A to before from yields only the from day, days
    // after today collapse to today, and a range older than the archive reads only the pointer.
    void interval_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("offsets"); // of the blocks, from the pointer
        QTest::addColumn<QStringList>("dates");
        QTest::newRow("both today")
            << kToday << kToday << QList<int>{-32} << QStringList{"12.12.2026"};
        QTest::newRow("three days back to yesterday")
            << kToday.addDays(-3) << kToday.addDays(-1) << QList<int>{-128, -64}
            << QStringList{"09.12.2026", "10.12.2026", "11.12.2026"};
        QTest::newRow("to before from") << QDate(2026, 12, 10) << QDate(2026, 12, 5)
                                        << QList<int>{-96} << QStringList{"10.12.2026"};
        QTest::newRow("future means today") << QDate(2026, 12, 20) << QDate(2026, 12, 25)
                                            << QList<int>{-32} << QStringList{"12.12.2026"};
        QTest::newRow("before the archive")
            << QDate(2026, 1, 1) << QDate(2026, 1, 2) << QList<int>{} << QStringList{};
    }
    void interval() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<int>, offsets);
        QFETCH(QStringList, dates);
        Rig rig(kToday, 40);
        const ArchiveReading r = rig.run(kindRequest(kDailyInterval, kToday, from, to));
        QCOMPARE(r.status.code(), StatusCode::Ok);
        // Address 0, the pointer, always comes first; then come the block addresses relative to
        // it.
        QList<int> expected{0};
        for (int offset : offsets)
            expected << rig.pointer() + offset;
        QCOMPARE(rig.archiveAddresses(), expected);
        QCOMPARE(::dates(r.records), dates);
    }

    // Forty days ending on the 12th begin on 3 November. An earlier from starts at the first
    // record address, so entry 1 (after the pointer) is 64 and all forty records come back.
    void intervalFromBeforeTheArchiveStartsAtItsFirstRecord() {
        Rig rig(kToday, 40);
        const ArchiveReading r =
            rig.run(kindRequest(kDailyInterval, kToday, QDate(2025, 1, 1), kToday));
        QCOMPARE(rig.archiveAddresses().value(1), 64);
        QCOMPARE(r.records.size(), std::size_t(40));
    }

    // Fifty hourly records ending at hour 11 on the 12th go back to hour 10 on the 10th. Their
    // 1600 bytes from 64 take 25 blocks, plus the block at 1664, for the 26 checked. statusByte
    // carries the hour, as in the sort test. The swap puts the newest record in the first slot, so
    // the date list reads 12th, 10th, 11th while the sorted records still run from hour 10 on the
    // 10th to hour 11 on the 12th.
    void hourlyDatesInOrderOfAppearance() {
        Rig rig(kToday, 0, 50);
        // The newest record written first in the memory: the list of dates follows the memory,
        // the records follow the clock.
        std::swap_ranges(rig.images.hourly.begin() + 64, rig.images.hourly.begin() + 96,
                         rig.images.hourly.begin() + 64 + 32 * 49);
        const ArchiveReading r = rig.run(kindRequest(kAllHourly));
        QCOMPARE(r.status.code(), StatusCode::Ok);
        QCOMPARE(rig.meter->requests().back().memory, std::uint8_t(0xA0));
        QCOMPARE(rig.archiveAddresses().size(), 26);
        QVERIFY(r.datesReplaced);
        QCOMPARE(r.hourlyDates, (QStringList{"12.12.2026", "10.12.2026", "11.12.2026"}));
        QCOMPARE(r.records.size(), std::size_t(50));
        QCOMPARE(r.records.front()->dateText, QStringLiteral("10.12.2026"));
        QCOMPARE(int(r.records.front()->statusByte), 10);
        QCOMPARE(int(r.records.back()->statusByte), 11);
    }

    // The expected list has every address twice, because each block is asked for again after a bad
    // answer. The record count stays at seven, so a repeated block does not add its records twice.
    void corruptedBlocksAreAskedAgain() {
        FaultPlan faults;
        faults.corruptOnce = true;
        faults.badEchoEvery = 7;
        Rig rig(kToday, 7, 0, faults);
        const ArchiveReading r = rig.run(kindRequest(kAllDaily));
        QCOMPARE(r.status.code(), StatusCode::Ok);
        QCOMPARE(r.records.size(), std::size_t(7));
        QCOMPARE(rig.archiveAddresses(), (QList<int>{64, 64, 128, 128, 192, 192, 256, 256}));
    }

    void lineDyingMidwayKeepsWholeBlocks() {
        FaultPlan faults;
        // Two header blocks and three archive blocks are answered before the meter falls silent.
        // Three whole blocks of two records give six records, and archiveRead is still true even
        // though the status is NoAnswer.
        faults.silentAfterBlocks = 2 + 3;
        Rig rig(kToday, 40, 0, faults);
        const ArchiveReading r = rig.run(kindRequest(kAllDaily));
        QCOMPARE(r.status.code(), StatusCode::NoAnswer);
        QVERIFY(r.headerRead && r.archiveRead);
        QCOMPARE(r.records.size(), std::size_t(6));
    }

    // The meter never answers, so no header arrives and the returned header is the current one
    // passed in, field for field.
    void failedHeaderChangesNothing() {
        FaultPlan faults;
        faults.silent = true;
        Rig rig(kToday, 40, 0, faults);
        MeterHeader current;
        current.meterNumber = 55;
        current.sensorFlags = 3;
        const ArchiveReading r = rig.run(kindRequest(kAllDaily), current);
        QCOMPARE(r.status.code(), StatusCode::NoAnswer);
        QVERIFY(!r.headerRead && !r.archiveRead);
        QCOMPARE(r.header.meterNumber, 55);
        QCOMPARE(r.header.sensorFlags, std::uint8_t(3));
    }

    // The user cancels, or the port's device goes away (a pulled adapter), while the block
    // numbered `cutBlock` (from 1) comes in: the request ends at once, without waiting out a
    // time limit, and the records of the whole blocks stay.
    void interrupted_data() {
        // Block 1 is the first header block, so nothing has been read yet. Block 5 is the third
        // archive block, so only the two archive blocks before it count, giving four records.
        QTest::addColumn<bool>("portLost");
        QTest::addColumn<int>("cutBlock");
        QTest::addColumn<bool>("headerRead");
        QTest::addColumn<int>("records");
        QTest::newRow("cancel during the header") << false << 1 << false << 0;
        QTest::newRow("cancel during the archive") << false << 2 + 3 << true << 4;
        QTest::newRow("port lost during the header") << true << 1 << false << 0;
        QTest::newRow("port lost during the archive") << true << 2 + 3 << true << 4;
    }
    void interrupted() {
        QFETCH(bool, portLost);
        QFETCH(int, cutBlock);
        QFETCH(bool, headerRead);
        QFETCH(int, records);
        Rig rig(kToday, 40);
        int readsAtCut = -1;
        // Fires once, on the first read while the meter has sent cutBlock blocks. readsAtCut both
        // records the read count at that moment and shuts out every later call.
        rig.beforeRead = [&](int reads) {
            if (rig.meter->blocksSent() != cutBlock || readsAtCut >= 0)
                return;
            readsAtCut = reads;
            if (portLost)
                rig.port->gone = true;
            else
                rig.link->requestCancel();
        };
        const ArchiveReading r = rig.run(kindRequest(kAllDaily));
        QCOMPARE(r.status.code(), portLost ? StatusCode::PortLost : StatusCode::Cancelled);
        QCOMPARE(r.headerRead, headerRead);
        QCOMPARE(r.archiveRead, headerRead);
        QCOMPARE(int(r.records.size()), records);
        // Ended at once: not one block more was asked for, nor one byte more read.
        QCOMPARE(int(rig.meter->requests().size()), cutBlock);
        QCOMPARE(rig.port->reads, readsAtCut + 1);
        if (portLost)
            QCOMPARE(statusMessage(r.status).text,
                     QStringLiteral("Связь с портом COM1 потеряна: устройство отключено."));
    }

    // A port that does not open, tried with the meter's line, ends the request before a byte is
    // sent, with the hardware message alone.
    void unopenablePort() {
        Rig rig(kToday, 40);
        // With opens false the scripted backend refuses to open. readOnItsPort is used because it
        // makes the open attempt itself.
        rig.opens = false;
        const ArchiveReading r = rig.readOnItsPort(kindRequest(kAllHourly));
        // The refused attempt still carried the meter's line settings.
        QVERIFY(rig.port->line == kMeterLine);
        QCOMPARE(r.status.code(), StatusCode::PortUnavailable);
        QVERIFY(!r.headerRead);
        QVERIFY(rig.port->written.empty());
        QCOMPARE(rig.port->reads, 0);
        const StatusMessage message = statusMessage(r.status);
        QCOMPARE(message.text, QStringLiteral("Аппаратная ошибка!\nCOM1: устройство не найдено"));
        QCOMPARE(message.caption, QStringLiteral("!!!"));
    }

    // The whole request goes through the one opening of the port its caller holds: it opens and
    // closes none itself. Between the header and the archive the lines drop and rise again, with
    // nothing sent meanwhile, as they did when each had an opening of its own.
    void oneOpeningPerRequest_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("storedUpTo"); // kind 8: the last stored day, if any
        QTest::addColumn<bool>("archive");
        const QDate none;
        QTest::newRow("all daily") << int(kAllDaily) << none << true;
        QTest::newRow("current month") << int(kDailyCurrentMonth) << none << true;
        QTest::newRow("interval") << int(kDailyInterval) << none << true;
        QTest::newRow("all hourly") << int(kAllHourly) << none << true;
        QTest::newRow("since last, an interval")
            << int(kDailySinceLastRead) << kToday.addDays(-3) << true;
        QTest::newRow("since last, nothing stored") << int(kDailySinceLastRead) << none << true;
        QTest::newRow("header only") << int(kHourlyCurrentMonth) << none << false;
    }
    void oneOpeningPerRequest() {
        QFETCH(int, kind);
        QFETCH(QDate, storedUpTo);
        QFETCH(bool, archive);
        Rig rig(kToday, 40, 30);
        ArchiveRequest request = kindRequest(kind, kToday, kToday.addDays(-3), kToday);
        // Only the since-last row that has a stored day gets a lastStoredDay callback; the other
        // since-last row leaves it unset.
        if (storedUpTo.isValid())
            request.lastStoredDay = [storedUpTo](const MeterHeader&) { return storedUpTo; };
        const ArchiveReading r = rig.run(request);
        QCOMPARE(r.status.code(), StatusCode::Ok);
        QCOMPARE(r.archiveRead, archive);
        QCOMPARE(rig.archiveAddresses().isEmpty(), !archive);
        // The only open and close are those of the OpenPort inside run.
        QCOMPARE(rig.port->opened, QStringList{"COM1"});
        QCOMPARE(rig.port->closes, 1);
        if (!archive) {
            QVERIFY(rig.port->lineChanges.empty());
            return;
        }
        // Both changes happen at the same byte count, so nothing is written while the line is
        // down.
        QCOMPARE(rig.port->lineChanges.size(), std::size_t(2));
        const std::size_t between = rig.port->lineChanges.front().afterBytes;
        using Change = ScriptedBackend::LineChange;
        QCOMPARE(rig.port->lineChanges, (std::vector<Change>{{false, between}, {true, between}}));
        // After the header's last byte, the argument of the sensor flags' request, and before
        // the archive's first block request.
        const std::vector<std::uint8_t>& sent = rig.port->written;
        QVERIFY(between >= 2 && between < sent.size());
        QCOMPARE(sent[between - 2], kSensorFlagsSelect);
        QCOMPARE(sent[between - 1], kSensorFlagsArgument);
        QCOMPARE(sent[between], kOpeningByte);
    }

    // Header-only kind on an R2K meter: variant and meter number come from the meter, while
    // archive kind, read time, temp3 and mass3 are kept from the current header passed in.
    void headerOnlyKindsReadTheHeader() {
        Rig rig(kToday, 40, 0, {}, Variant::R2K);
        MeterHeader current;
        current.archiveKind = 5;
        current.readTime = 1234.5;
        current.temp3 = 44;
        current.mass3 = 9;
        const ArchiveReading r = rig.run(kindRequest(kHourlyCurrentMonth), current);
        QCOMPARE(r.status.code(), StatusCode::Ok);
        QVERIFY(r.headerRead && !r.archiveRead);
        // Only the two header blocks are asked for.
        QCOMPARE(rig.meter->requests().size(), std::size_t(2));
        QCOMPARE(r.header.variant, Variant::R2K);
        QCOMPARE(r.header.meterNumber, 777);
        QCOMPARE(int(r.header.archiveKind), 5);
        QCOMPARE(r.header.readTime, 1234.5);
        QCOMPARE(r.header.temp3, 44.0f);
        QCOMPARE(r.header.mass3, 9.0f);
    }

    // With the third argument false the result is NoArchive even for an identical header.
    // Otherwise a different variant or a different meter number alone makes it another meter.
    void headerOnlyCases() {
        MeterHeader archive;
        archive.meterNumber = 1;
        archive.variant = Variant::R1K;
        MeterHeader fresh = archive;
        QCOMPARE(classifyHeaderOnlyRead(archive, fresh, false), HeaderOnlyCase::NoArchive);
        QCOMPARE(classifyHeaderOnlyRead(archive, fresh, true), HeaderOnlyCase::SameMeter);
        fresh.variant = Variant::R2K;
        QCOMPARE(classifyHeaderOnlyRead(archive, fresh, true), HeaderOnlyCase::OtherMeter);
        fresh = archive;
        fresh.meterNumber = 2;
        QCOMPARE(classifyHeaderOnlyRead(archive, fresh, true), HeaderOnlyCase::OtherMeter);
    }

    // Records compare by date, then by hour as a number, and equal keys keep their input order. A
    // record with an invalid date or hour, such as 31 April or hour 24, goes after all valid ones,
    // still in input order.
    void sortOrder_data() {
        QTest::addColumn<QStringList>("input"); // "date hour tag"
        QTest::addColumn<QStringList>("sorted");
        QTest::newRow("empty") << QStringList{} << QStringList{};
        QTest::newRow("reverse") << QStringList{"03.03.2007 1 c", "02.03.2007 5 b",
                                                "01.03.2007 9 a"}
                                 << QStringList{"a", "b", "c"};
        QTest::newRow("equal keys keep their order")
            << QStringList{"05.03.2007 7 x", "04.03.2007 7 w", "05.03.2007 7 y"}
            << QStringList{"w", "x", "y"};
        QTest::newRow("date before hour")
            << QStringList{"03.03.2007 0 b", "02.03.2007 23 a"} << QStringList{"a", "b"};
        QTest::newRow("hours by value")
            << QStringList{"02.03.2007 10 b", "02.03.2007 9 a"} << QStringList{"a", "b"};
        QTest::newRow("invalid go last in order")
            << QStringList{"31.04.2007 1 x", "02.03.2007 24 y", "02.03.2007 1 b", "01.03.2007 1 a"}
            << QStringList{"a", "b", "x", "y"};
    }
    void sortOrder() {
        QFETCH(QStringList, input);
        QFETCH(QStringList, sorted);
        RecordList records;
        // Tags are kept outside the records, keyed by address. The records move as unique_ptr, so
        // those addresses stay valid through the sort.
        QHash<const ArchiveRecord*, QString> tags;
        for (const QString& item : input) {
            const QStringList parts = item.split(QLatin1Char(' '));
            auto record = std::make_unique<ArchiveRecord>();
            record->dateText = parts[0];
            record->statusByte = std::uint8_t(parts[1].toInt());
            tags.insert(record.get(), parts[2]);
            records.push_back(std::move(record));
        }
        sortRecords(records);
        QStringList order;
        for (const auto& record : records)
            order << tags.value(record.get());
        QCOMPARE(order, sorted);
    }
};

QTEST_GUILESS_MAIN(ArchiveRequestTest)
#include "test_archive_request.moc"
