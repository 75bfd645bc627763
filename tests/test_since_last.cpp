// SPDX-License-Identifier: GPL-3.0-or-later
// Reading only what is new: the stored daily history of a meter, the days read since its last
// record, and how the two are joined.
#include <algorithm>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "common/date_text.h"
#include "common/read_time.h"
#include "keeping/stored_history_read.h"
#include "link/meter_link.h"
#include "protocol/archive_request.h"
#include "protocol/variant.h"
#include "storage/archive_tree.h"
#include "storage/data_file_io.h"
#include "storage/proposed_name.h"
#include "storage/stored_daily_records.h"
#include "support/meter_images.h"
#include "support/port_mapping.h"
#include "support/scripted_backend.h"

using namespace kelvo;

namespace {

const QDate kToday(2026, 12, 12);
constexpr int kMeterNumber = 777;
constexpr int kMemoryDays = 40;

// A meter with `kMemoryDays` days up to kToday, read in-process.
struct Rig {
    ArchiveReading run(int kind, std::function<RecordList(const MeterHeader&)> stored = {}) {
        meter = std::make_unique<SimulatedMeter>(images, FaultPlan{});
        auto* port = new test::ScriptedBackend;
        port->attach(*meter);
        link = std::make_unique<MeterLink>(std::unique_ptr<PortBackend>(port));
        ArchiveRequest request;
        request.kind = kind;
        request.today = kToday;
        return readJoiningStoredHistory(*link, test::testPort(QStringLiteral("COM1")), request,
                                        MeterHeader{}, stored);
    }
    // Blocks asked for after the header's two.
    int archiveBlocks() const { return int(meter->requests().size()) - 2; }

    MeterImages images = test::meterImages(Variant::R1K, kToday, kMemoryDays, 0, kMeterNumber);
    std::unique_ptr<SimulatedMeter> meter;
    std::unique_ptr<MeterLink> link;
};

std::unique_ptr<ArchiveRecord> record(const QDate& date, float heat1, int hour = 0) {
    auto r = std::make_unique<ArchiveRecord>();
    r->dateText = dateText(date);
    r->statusByte = std::uint8_t(hour);
    r->heat1 = heat1;
    return r;
}

RecordList copies(const RecordList& records) {
    RecordList list;
    for (const auto& r : records)
        list.push_back(std::make_unique<ArchiveRecord>(*r));
    return list;
}

QStringList dates(const RecordList& records) {
    QStringList list;
    for (const auto& r : records)
        list << r->dateText;
    return list;
}

ArchiveRecord* find(const RecordList& records, const QDate& date) {
    for (const auto& r : records) {
        if (r->dateText == dateText(date))
            return r.get();
    }
    return nullptr;
}

void saveFile(const QString& folder, const QString& name, int kind, int meterNumber,
              const QDateTime& readTime, RecordList records) {
    MeterHeader header;
    header.meterNumber = meterNumber;
    header.variant = Variant::R1K;
    header.archiveKind = std::uint8_t(kind);
    header.readTime = dateTimeToReadTime(readTime);
    QVERIFY(saveArchive(QDir(folder).filePath(name), folder, header, records).ok());
}

} // namespace

class SinceLastTest : public QObject {
    Q_OBJECT
private slots:
    // Kind 8 comes after the card's kind but is daily: the tree's letter and the proposed name
    // follow the layout, not the number.
    void kindsThreeToSevenAloneAreLaidOutByHour() {
        const QList<bool> hourly{false, false, false, true, true, true, true, true, false};
        for (int kind = 0; kind <= kDailySinceLastRead; ++kind) {
            QCOMPARE(isHourlyKind(kind), hourly[kind]);
            QCOMPARE(isDailyKind(kind), !hourly[kind]);
        }
        MeterHeader header;
        header.archiveKind = kDailySinceLastRead;
        QVERIFY(fileNodeText(header).startsWith(QStringLiteral("С ")));
        QVERIFY(!proposedFileName(header, kDailySinceLastRead).endsWith(QLatin1Char('h')));
    }

    // Stored: the meter's own records of the days 39..`storedUpTo` back, one of them changed,
    // and five days older than the memory holds. The days from the last stored one are read.
    void meterRecordWinsOverTheStoredOne_data() {
        QTest::addColumn<int>("storedUpTo"); // days back
        QTest::addColumn<int>("changed");    // days back; -1 for none
        QTest::addColumn<bool>("noted");
        QTest::addColumn<int>("blocks"); // after the pointer
        QTest::newRow("nothing changed") << 7 << -1 << false << 4;
        QTest::newRow("last stored day changed on the meter") << 7 << 7 << true << 4;
        QTest::newRow("a day not read again keeps its stored record") << 7 << 20 << false << 4;
        QTest::newRow("read today already") << 0 << 0 << true << 1;
    }
    void meterRecordWinsOverTheStoredOne() {
        QFETCH(int, storedUpTo);
        QFETCH(int, changed);
        QFETCH(bool, noted);
        QFETCH(int, blocks);
        Rig rig;
        const ArchiveReading whole = rig.run(kAllDaily);
        QCOMPARE(int(whole.records.size()), kMemoryDays);
        RecordList stored;
        for (int back = 45; back < 50; ++back)
            stored.push_back(record(kToday.addDays(-back), 1.0F));
        for (const auto& r : whole.records) {
            if (parseDateText(r->dateText) <= kToday.addDays(-storedUpTo))
                stored.push_back(std::make_unique<ArchiveRecord>(*r));
        }
        std::sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) {
            return parseDateText(a->dateText) < parseDateText(b->dateText);
        });
        const QDate changedDate = kToday.addDays(-changed);
        if (changed >= 0)
            find(stored, changedDate)->heat1 += 1;

        const ArchiveReading r = rig.run(kDailySinceLastRead, [&](const MeterHeader& header) {
            return header.meterNumber == kMeterNumber ? copies(stored) : RecordList{};
        });
        QCOMPARE(r.status.code(), StatusCode::Ok);
        QCOMPARE(rig.archiveBlocks(), 1 + blocks); // the pointer, then the days
        QCOMPARE(int(r.header.archiveKind), int(kAllDaily));
        QCOMPARE(r.rawBlocks.kind, int(kDailyInterval));
        // The whole known history, each date once, in date order.
        QCOMPARE(int(r.records.size()), kMemoryDays + 5);
        for (std::size_t i = 1; i < r.records.size(); ++i)
            QVERIFY(parseDateText(r.records[i - 1]->dateText) <
                    parseDateText(r.records[i]->dateText));
        QCOMPARE(r.records.front()->dateText, dateText(kToday.addDays(-49)));
        QCOMPARE(r.records.back()->dateText, dateText(kToday));
        if (changed >= 0) {
            const float meterValue = find(whole.records, changedDate)->heat1;
            const float storedValue = find(stored, changedDate)->heat1;
            QCOMPARE(find(r.records, changedDate)->heat1, noted ? meterValue : storedValue);
        }
        const QStringList notes{
            QStringLiteral("Запись за %1 на приборе отличается от сохраненной: взята запись "
                           "прибора.")
                .arg(dateText(changedDate))};
        QCOMPARE(r.notes, noted ? notes : QStringList());
    }

    // Nothing stored, or stored days the meter has not reached (its clock was set back): the
    // whole memory is read as kind 0 and nothing stored is joined to it.
    void wholeMemoryWhenNothingCanBeJoined_data() {
        QTest::addColumn<int>("storedDaysAhead"); // -1: nothing stored
        QTest::addColumn<QString>("note");
        QTest::newRow("nothing stored")
            << -1 << "Сохраненных суточных архивов прибора 777 нет: читается весь архив.";
        QTest::newRow("clock set back")
            << 3
            << "Сохраненный архив прибора 777 содержит запись за 15.12.2026, позже даты прибора "
               "12.12.2026: часы прибора переведены назад, читается весь архив.";
    }
    void wholeMemoryWhenNothingCanBeJoined() {
        QFETCH(int, storedDaysAhead);
        QFETCH(QString, note);
        Rig rig;
        const ArchiveReading whole = rig.run(kAllDaily);
        const int wholeBlocks = rig.archiveBlocks();
        const ArchiveReading r = rig.run(kDailySinceLastRead, [&](const MeterHeader&) {
            RecordList stored;
            if (storedDaysAhead >= 0)
                stored.push_back(record(kToday.addDays(storedDaysAhead), 5.0F));
            return stored;
        });
        QCOMPARE(r.status.code(), StatusCode::Ok);
        QCOMPARE(r.notes, QStringList{note});
        QCOMPARE(rig.archiveBlocks(), wholeBlocks);
        QCOMPARE(dates(r.records), dates(whole.records));
        QCOMPARE(int(r.header.archiveKind), int(kAllDaily));
        QCOMPARE(r.rawBlocks.kind, int(kAllDaily));
    }

    // The data folder's files of the meter: daily kinds as they are, the card's kind 7 by each
    // day's last hour; hourly files and other meters stay out; a later read wins a date.
    void storedHistoryOfOneMeter() {
        QTemporaryDir folder;
        const QDate d(2026, 11, 1);
        const QDateTime t(QDate(2026, 11, 20), QTime(10, 0));
        RecordList card;
        card.push_back(record(d.addDays(3), 10.0F, 20));
        card.push_back(record(d.addDays(2), 7.0F, 5));
        card.push_back(record(d.addDays(3), 9.0F, 3));
        saveFile(folder.path(), "card.kvd", kCardData, kMeterNumber, t.addDays(-5),
                 std::move(card));
        RecordList older;
        older.push_back(record(d, 1.0F));
        older.push_back(record(d.addDays(1), 1.0F));
        saveFile(folder.path(), "b-older.kvd", kAllDaily, kMeterNumber, t, std::move(older));
        RecordList later;
        later.push_back(record(d.addDays(1), 2.0F));
        later.push_back(record(d.addDays(2), 2.0F));
        // Named first, read last: the read time decides, not the name.
        saveFile(folder.path(), "a-later.kvd", kDailyInterval, kMeterNumber, t.addDays(1),
                 std::move(later));
        RecordList hourly;
        hourly.push_back(record(d.addDays(5), 3.0F, 7));
        saveFile(folder.path(), "hourly.kvd", kAllHourly, kMeterNumber, t.addDays(2),
                 std::move(hourly));
        RecordList other;
        other.push_back(record(d.addDays(6), 4.0F));
        saveFile(folder.path(), "other.kvd", kAllDaily, kMeterNumber + 1, t.addDays(2),
                 std::move(other));

        MeterHeader meter;
        meter.meterNumber = kMeterNumber;
        meter.variant = Variant::R1K;
        const RecordList history = gatherStoredDailyRecords(folder.path(), meter);
        QCOMPARE(dates(history),
                 (QStringList{"01.11.2026", "02.11.2026", "03.11.2026", "04.11.2026"}));
        QList<float> values;
        for (const auto& r : history)
            values << r->heat1;
        QCOMPARE(values, (QList<float>{1.0F, 2.0F, 2.0F, 10.0F}));
    }
};

QTEST_GUILESS_MAIN(SinceLastTest)
#include "test_since_last.moc"
