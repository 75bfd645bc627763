// SPDX-License-Identifier: GPL-3.0-or-later
// The continuity check: each kind of finding, runs made one, the ring's wrap, and the order of
// the findings; kelvo-cli check's lines and exit codes.
#include <QTemporaryDir>
#include <QTest>

#include "common/date_text.h"
#include "common/read_time.h"
#include "protocol/continuity_check.h"
#include "protocol/continuity_texts.h"
#include "storage/data_file.h"
#include "support/archive_samples.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// "dd.mm.yyyy[ HH][ Q1=v][ V2=v]...": the totals count up with the time line unless given, so a
// list in any order has no decrease of its own.
RecordList recordsOf(const QStringList& lines) {
    RecordList records;
    for (const QString& line : lines) {
        // Words are split on single blanks: the first is the date text, and the second, when it
        // has no '=', is the hour.
        const QStringList words = line.split(QLatin1Char(' '));
        auto r = std::make_unique<ArchiveRecord>();
        r->dateText = words.first();
        const QDate date = parseDateText(r->dateText);
        // A missing second word gives an empty string and hour 0, as does a Q/V assignment in that
        // place; "01.03.2007 24" keeps 24, which the invalid-hours row relies on.
        const int hour = words.value(1).contains(QLatin1Char('=')) ? 0 : words.value(1).toInt();
        // The hour is kept in statusByte.
        r->statusByte = std::uint8_t(hour);
        // The totals grow with the date: the Julian day modulo 10000 plus hour/24, so hour 12 adds
        // 0.5. Keeping the whole part below 10000 leaves the float enough precision for the hour
        // fraction. An invalid date gives 0.
        const float rising = date.isValid() ? float(date.toJulianDay() % 10000) + hour / 24.f : 0;
        // All six totals start from the same rising value, so they increase together unless a word
        // overrides one of them.
        r->heat1 = r->heat2 = r->volume1 = r->volume2 = r->volume3 = r->volume4 = rising;
        // mid(1) also visits the hour word; with no '=' its name is the digits, which are not in
        // names, so it is skipped.
        for (const QString& word : words.mid(1)) {
            const QString name = word.section(QLatin1Char('='), 0, 0);
            const float value = word.section(QLatin1Char('='), 1).toFloat();
            float* fields[] = {&r->heat1,   &r->heat2,   &r->volume1,
                               &r->volume2, &r->volume3, &r->volume4};
            const QStringList names{"Q1", "Q2", "V1", "V2", "V3", "V4"};
            // An unknown name is ignored; a given value replaces the rising one, which is how a
            // row makes a total fall, e.g. Q1=1240 followed by Q1=12.
            if (names.contains(name))
                *fields[names.indexOf(name)] = value;
        }
        records.push_back(std::move(r));
    }
    return records;
}

// Each finding becomes four tab-joined fields (code, first point, last point, detail), the same
// shape as the expected strings in the rows.
QStringList findingLines(const std::vector<ContinuityFinding>& findings) {
    QStringList out;
    for (const ContinuityFinding& f : findings)
        out << QStringList{findingCodeText(f.code), findingPointText(f.fromDate, f.fromHour),
                           findingPointText(f.toDate, f.toHour), f.detail}
                   .join(QLatin1Char('\t'));
    return out;
}

// An empty text gives read time 0; no row without a read time expects a future finding.
double readTimeOf(const QString& text) {
    if (text.isEmpty())
        return 0;
    return dateTimeToReadTime(QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy HH:mm")));
}

} // namespace

class ContinuityCheckTest : public QObject {
    Q_OBJECT
private slots:
    void findings_data() {
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<bool>("memoryOrder");
        QTest::addColumn<QString>("readTime");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("expected");
        const QStringList none;
        QTest::newRow("whole daily archive")
            << false << false << "05.03.2007 09:07"
            << QStringList{"01.03.2007", "02.03.2007", "03.03.2007", "04.03.2007", "05.03.2007"}
            << none;
        // The gap 03–05 is one finding counting 3 days; the lone 07 is a second finding.
        QTest::newRow("three missing days are one finding")
            << false << false << ""
            << QStringList{"01.03.2007", "02.03.2007", "06.03.2007", "08.03.2007"}
            << QStringList{"missing-days\t03.03.2007\t05.03.2007\t3 суток",
                           "missing-days\t07.03.2007\t07.03.2007\t1 сутки"};
        // From 22:00 to 01:00 the next day the hours 23:00 and 00:00 are missing: one finding of 2
        // hours across midnight.
        QTest::newRow("missing hours across midnight")
            << true << false << ""
            << QStringList{"01.03.2007 22", "02.03.2007 1", "02.03.2007 2", "02.03.2007 4"}
            << QStringList{"missing-hours\t01.03.2007 23:00\t02.03.2007 00:00\t2 часа",
                           "missing-hours\t02.03.2007 03:00\t02.03.2007 03:00\t1 час"};
        // One extra record on 02 and two on 03 make one finding of 3, because the days touch; 05
        // is apart, since 04 lies between.
        QTest::newRow("duplicates on neighbouring days are one finding")
            << false << false << ""
            << QStringList{"01.03.2007", "02.03.2007", "02.03.2007", "03.03.2007", "03.03.2007",
                           "03.03.2007", "04.03.2007", "05.03.2007", "05.03.2007"}
            << QStringList{"duplicate\t02.03.2007\t03.03.2007\t3 лишние записи",
                           "duplicate\t05.03.2007\t05.03.2007\t1 лишняя запись"};
        QTest::newRow("duplicate hour")
            << true << false << "" << QStringList{"01.03.2007 5", "01.03.2007 6", "01.03.2007 6"}
            << QStringList{"duplicate\t01.03.2007 06:00\t01.03.2007 06:00\t1 лишняя запись"};
        // With memoryOrder, a list that starts mid-ring and wraps once, from 05 back to 01, is in
        // order.
        QTest::newRow("the ring's wrap is no fault")
            << false << true << ""
            << QStringList{"04.03.2007", "05.03.2007", "01.03.2007", "02.03.2007", "03.03.2007"}
            << none;
        // After the wrap from 07 to 01, the 03 that follows 04 is the one record out of order.
        QTest::newRow("out of order beside the wrap")
            << false << true << ""
            << QStringList{"06.03.2007", "07.03.2007", "01.03.2007", "02.03.2007",
                           "04.03.2007", "03.03.2007", "05.03.2007"}
            << QStringList{"out-of-order\t03.03.2007\t03.03.2007\tраньше записи за 04.03.2007"};
        // The records 05, 04 and 03 after 06 form one backward run, reported as a single finding
        // against 06.
        QTest::newRow("a run back in time with no wrap")
            << false << true << ""
            << QStringList{"01.03.2007", "02.03.2007", "06.03.2007", "05.03.2007",
                           "04.03.2007", "03.03.2007", "07.03.2007"}
            << QStringList{"out-of-order\t03.03.2007\t05.03.2007\tраньше записи за 06.03.2007"};
        // Without memoryOrder, order is not checked: 03 before 02 gives neither out-of-order nor a
        // gap.
        QTest::newRow("a sorted list has no memory order")
            << false << false << ""
            << QStringList{"01.03.2007", "03.03.2007", "02.03.2007", "04.03.2007"} << none;
        // Read on 05.03, the records 06 and 07 form one future run of 2 and 20.03 is a second; the
        // days 08–19 open no missing-days finding.
        QTest::newRow("days after the read")
            << false << false << "05.03.2007 09:07"
            << QStringList{"04.03.2007", "05.03.2007", "06.03.2007", "07.03.2007", "20.03.2007"}
            << QStringList{"future\t06.03.2007\t07.03.2007\t2 записи позже чтения",
                           "future\t20.03.2007\t20.03.2007\t1 запись позже чтения"};
        // In an hourly archive, 10:00 is after the read at 09:07, but 09:00 is not.
        QTest::newRow("hours after the read")
            << true << false << "05.03.2007 09:07"
            << QStringList{"05.03.2007 8", "05.03.2007 9", "05.03.2007 10"}
            << QStringList{"future\t05.03.2007 10:00\t05.03.2007 10:00\t1 запись позже чтения"};
        // Q1 falls from 1240 to 12 once; its rise to 20 afterwards is no new finding.
        QTest::newRow("a reset") << false << false << ""
                                 << QStringList{"01.03.2007 Q1=1234.5", "02.03.2007 Q1=1240",
                                                "03.03.2007 Q1=12", "04.03.2007 Q1=20"}
                                 << QStringList{
                                        "decrease\t03.03.2007\t03.03.2007\tQ1: 1240.0 → 12.0"};
        // V2 falls at hours 2 and 3 and Q2 falls at hour 3, so one finding covers 02:00–03:00 and
        // names each total with its value before the fall and its last value in it, e.g. V2 50 to
        // 30.
        QTest::newRow("totals falling two days in a row")
            << true << false << ""
            << QStringList{"01.03.2007 1 V2=50 Q2=1", "01.03.2007 2 V2=40 Q2=3",
                           "01.03.2007 3 V2=30 Q2=2", "01.03.2007 4 V2=31 Q2=4"}
            << QStringList{"decrease\t01.03.2007 02:00\t01.03.2007 03:00\tQ2: 3.0 → 2.0; V2: "
                           "50.0 → 30.0"};
        // Findings are sorted by their first point, whatever their kind.
        QTest::newRow("findings in date order")
            << false << false << ""
            << QStringList{"01.03.2007 V4=5", "02.03.2007 V4=1", "05.03.2007", "05.03.2007"}
            << QStringList{"decrease\t02.03.2007\t02.03.2007\tV4: 5.0 → 1.0",
                           "missing-days\t03.03.2007\t04.03.2007\t2 суток",
                           "duplicate\t05.03.2007\t05.03.2007\t1 лишняя запись"};
        // The impossible 31.02 and the empty date are dropped: they break no run and open no gap
        // or wrap.
        QTest::newRow("invalid dates take no part")
            << false << true << ""
            << QStringList{"01.03.2007", "31.02.2007", "02.03.2007", "", "03.03.2007"} << none;
        QTest::newRow("invalid hours take no part")
            << true << false << "" << QStringList{"01.03.2007 0", "01.03.2007 24", "01.03.2007 1"}
            << none;
    }
    void findings() {
        QFETCH(bool, hourly);
        QFETCH(bool, memoryOrder);
        QFETCH(QString, readTime);
        QFETCH(QStringList, records);
        QFETCH(QStringList, expected);
        const RecordList list = recordsOf(records);
        // Designated initializers set only the named options; the others keep their defaults.
        const auto found = checkContinuity(
            list, {.hourly = hourly, .readTime = readTimeOf(readTime), .memoryOrder = memoryOrder});
        QCOMPARE(findingLines(found), expected);
    }

    // What the windows select for a finding: the records of the run, and a gap's neighbours.
    void findingRecords() {
        // The records are given out of order. The indices in each finding point into this list:
        // the duplicate is records 1 and 2, the gap 02.03 lies between record 2 (01.03) and record
        // 0 (03.03), and the gap 04–05 lies between records 0 and 3.
        const RecordList list = recordsOf({"03.03.2007", "01.03.2007", "01.03.2007", "06.03.2007"});
        const auto found = checkContinuity(list, {.hourly = false});
        QCOMPARE(found.size(), std::size_t(3));
        QCOMPARE(found[0].code, FindingCode::Duplicate);
        QCOMPARE(found[0].records, (std::vector<std::size_t>{1, 2}));
        QCOMPARE(found[1].code, FindingCode::MissingDays);
        QCOMPARE(found[1].records, (std::vector<std::size_t>{2, 0}));
        QCOMPARE(found[2].records, (std::vector<std::size_t>{0, 3}));
    }

    // The line under the data table counts findings (a gap of many days is one); a report's
    // line counts the missing days (hours) of the printed ones, and what touches them.
    void summaryLines_data() {
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QString>("printed"); // "first last"
        QTest::addColumn<QString>("tableLine");
        QTest::addColumn<QString>("reportLine");
        QTest::newRow("none") << false << QStringList{"01.03.2007", "02.03.2007"}
                              << "01.03.2007 02.03.2007"
                              << "Архив без пропусков"
                              << "";
        // The table line counts 2 gaps, while the report counts their days, 3 for 02–04 plus 1 for
        // 07; Q1=1 on 06.03 falls below the rising value of 05.03.
        QTest::newRow("two gaps and a reset")
            << false
            << QStringList{"01.03.2007", "05.03.2007", "06.03.2007 Q1=1", "08.03.2007 Q1=900000"}
            << "01.03.2007 08.03.2007"
            << "Пропусков: 2, уменьшений итогов: 1"
            << "Пропущено суток: 4; уменьшений итогов: 1";
        // The gap 02–09 is one finding, but only the 2 days 05 and 06 fall within the printed
        // days.
        QTest::newRow("a gap cut by the printed days")
            << false << QStringList{"01.03.2007", "10.03.2007"} << "05.03.2007 06.03.2007"
            << "Пропусков: 1"
            << "Пропущено суток: 2";
        // The gap and the duplicate both lie before the printed day 04.03, so the report line is
        // empty.
        QTest::newRow("findings outside the printed days")
            << false << QStringList{"01.03.2007", "03.03.2007", "03.03.2007", "04.03.2007"}
            << "04.03.2007 04.03.2007"
            << "Пропусков: 1, повторов: 1"
            << "";
        QTest::newRow("only a reset")
            << false << QStringList{"01.03.2007 V1=9", "02.03.2007 V1=1"} << "01.03.2007 02.03.2007"
            << "Уменьшений итогов: 1"
            << "Уменьшений итогов: 1";
        // 20.04 is after the read on 31.03, so it counts as future and opens no gap from 05.03.
        QTest::newRow("future and duplicate")
            << false << QStringList{"04.03.2007", "04.03.2007", "20.04.2007"}
            << "01.03.2007 30.04.2007"
            << "Повторов: 1, записей из будущего: 1"
            << "Повторов: 1; записей из будущего: 1";
        // The gaps are 21:00–01:00 and 03:00–04:00. On 02.03 the hours 00:00, 01:00, 03:00 and
        // 04:00 fall in them, which gives 4.
        QTest::newRow("hours of one day")
            << true << QStringList{"01.03.2007 20", "02.03.2007 2", "02.03.2007 5"}
            << "02.03.2007 02.03.2007"
            << "Пропусков: 2"
            << "Пропущено часов: 4";
    }
    void summaryLines() {
        QFETCH(bool, hourly);
        QFETCH(QStringList, records);
        QFETCH(QString, printed);
        QFETCH(QString, tableLine);
        QFETCH(QString, reportLine);
        const RecordList list = recordsOf(records);
        // The fixed read time makes the rows' later dates, such as 20.04.2007, future records.
        const auto found = checkContinuity(
            list, {.hourly = hourly, .readTime = readTimeOf(QStringLiteral("31.03.2007 12:00"))});
        QCOMPARE(continuityCountsText(found), tableLine);
        // The printed period is given as "first last" and split into its two dates.
        QCOMPARE(printedFindingsText(found, hourly, parseDateText(printed.section(' ', 0, 0)),
                                     parseDateText(printed.section(' ', 1, 1))),
                 reportLine);
    }

    void cliCheck_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("exitCode");
        // A file with no findings exits 0 and prints nothing.
        QTest::newRow("none") << 0 << QStringList{"01.03.2007", "02.03.2007"} << QStringList() << 0;
        // Findings make the exit code 1; 09.03 comes after the header's read on 05.03.
        QTest::newRow("daily") << 0
                               << QStringList{"01.03.2007", "04.03.2007", "04.03.2007",
                                              "09.03.2007"}
                               << QStringList{"missing-days\t02.03.2007\t03.03.2007\t2 суток",
                                              "duplicate\t04.03.2007\t04.03.2007\t1 лишняя запись",
                                              "future\t09.03.2007\t09.03.2007\t1 запись позже "
                                              "чтения"}
                               << 1;
        // The row names pair kind 0 with a daily archive and kind 5 with an hourly one.
        QTest::newRow("hourly") << 5 << QStringList{"01.03.2007 0", "01.03.2007 3"}
                                << QStringList{"missing-hours\t01.03.2007 01:00\t01.03.2007 "
                                               "02:00\t2 часа"}
                                << 1;
    }
    // Data files are sorted: a file in another order still reports no out-of-order. The header
    // was read on 05.03.2007 at 9:07, so a later day is in the future and opens no gap.
    void cliCheck() {
        QFETCH(int, kind);
        QFETCH(QStringList, records);
        QFETCH(QStringList, expected);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.kvd");
        QStringList unsorted = records;
        // The records are written in reverse, so the check must not report out-of-order for a data
        // file.
        std::reverse(unsorted.begin(), unsorted.end());
        QVERIFY(writeBytes(path, encodeDataFile(sampleHeader(1234, kind), recordsOf(unsorted))));
        // Runs the command-line tool with "check" and the file, and collects its exit code, output
        // and error output.
        const CliRun run = runCli({"check", path});
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(lines(run.out), expected);
        QCOMPARE(run.err, QString());
    }

    void cliCheckRefuses_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // Every refusal exits with 2 and prints nothing on standard output; only the start of the
        // error text is checked.
        QTest::newRow("no file") << QStringList{"check"} << "kelvo-cli: не указан файл";
        QTest::newRow("two files")
            << QStringList{"check", "a.kvd", "b.kvd"} << "kelvo-cli: лишний аргумент b.kvd";
        // Options are refused, and the rest of the message is left open.
        QTest::newRow("an option") << QStringList{"check", "--kind", "0", "a.kvd"} << "kelvo-cli: ";
        QTest::newRow("a missing file")
            << QStringList{"check", "/nonexistent/a.kvd"} << "Ошибка при открытии файла";
        QTest::newRow("no data file")
            << QStringList{"check", "text"} << "Ошибка при открытии файла";
    }
    void cliCheckRefuses() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // A 300-byte file of 'x' is written as something that exists but is no data file.
        QVERIFY(writeBytes(dir.filePath("text"), QByteArray(300, 'x')));
        // The folder is passed along with the port path, so that the relative name "text" in the
        // last row reaches the file written there.
        const CliRun run = runCli(arguments, QStringLiteral("/nonexistent/com1"), dir.path());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(ContinuityCheckTest)
#include "test_continuity_check.moc"
