// The texts of the reports: rows and their cells, the printed range, totals and headings.
#include <QTest>

#include "common/number_text.h"
#include "protocol/variant.h"
#include "reports/report_headings.h"
#include "reports/report_pdf.h"
#include "reports/report_selection.h"
#include "reports/report_table.h"
#include "support/archive_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// Turns day numbers into dates of March 2007, in the order given and with duplicates kept, so a
// test can write an archive as {1, 2, 5, 6}.
QList<QDate> marchDays(const QList<int>& days) {
    QList<QDate> dates;
    for (int day : days)
        dates << QDate(2007, 3, day);
    return dates;
}

// The printed days of a daily report over `dates`, as day numbers.
QList<int> printedDays(const QList<QDate>& dates, const QDate& from, const QDate& to) {
    // dailyRange gives indexes into `dates`, both ends inclusive. An empty choice must come back
    // with last below first, because then the loop adds nothing, as the rows 'before the archive',
    // 'start after end' and 'empty archive' expect.
    const RecordRange range = dailyRange(dates, from, to);
    QList<int> days;
    for (int i = range.first; i <= range.last; ++i)
        days << dates[i].day();
    return days;
}

// The cells of a row of a table in the variant's fields, "|" between them.
QString rowText(const ReportRow& row, Variant variant) {
    // A bare table with only the variant's fields set is enough for cellText, so each call builds
    // its own.
    ReportTable table;
    table.fields = reportFields(variant);
    QStringList cells;
    // Column 0 is the row's label, a time for hourly rows and a date for daily ones, so the loop
    // runs up to fields.size() inclusive: R1K's nine fields give ten cells.
    for (qsizetype column = 0; column <= qsizetype(table.fields.size()); ++column)
        cells << table.cellText(row, int(column));
    return cells.join(QLatin1Char('|'));
}

// Two fields, heat1 then temp1, give totalsOfAGroup a table small enough to check by hand. With
// the label in column 0, they are columns 1 and 2 there.
constexpr ReportField kHeatAndTemperature[] = {{&ArchiveRecord::heat1, 12},
                                               {&ArchiveRecord::temp1, 5}};

} // namespace

// Checks the report texts without drawing a PDF: the cells of rows, the choice of daily records,
// the dates of records, the totals of a group, summary lines, heading lines and proposed PDF
// names.
class ReportTextTest : public QObject {
    Q_OBJECT

private slots:
    // One record is printed in three variants, and the expected strings fix each variant's columns
    // and their order. Numbers get two decimals and a trailing space. The ambient -5.7 is cut to
    // -5 rather than rounded, and the battery's 3.6060846 shows as 3.61. R2K puts heat2 and temp3
    // between volume2 and volume3 and has no volume4.
    void rowsCarryTheFieldsInTheirOrder() {
        ArchiveRecord r;
        r.dateText = QStringLiteral("05.03.2007");
        r.statusByte = 7;
        r.heat1 = 1234.5f;
        r.temp1 = 70.25f;
        r.temp2 = 45.5f;
        r.volume1 = 10;
        r.volume2 = 20;
        r.volume3 = 30;
        r.volume4 = 40;
        r.heat2 = 2.25f;
        r.temp3 = 55;
        r.temp4 = 40;
        r.ambientTemp = -5.7f;
        r.batteryVolts = 3.6060846f;
        QCOMPARE(rowText(hourlyRow(r, reportFields(Variant::R1K)), Variant::R1K),
                 QStringLiteral("7:00|1234.50 |70.25 |45.50 |10.00 |20.00 |30.00 |40.00 |-5 |"
                                "3.61 "));
        QCOMPARE(rowText(dailyRow(r, reportFields(Variant::R2K)), Variant::R2K),
                 QStringLiteral("05.03.2007|1234.50 |70.25 |45.50 |10.00 |20.00 |2.25 |55.00 |"
                                "30.00 |-5 |3.61 "));
        QCOMPARE(rowText(dailyRow(r, reportFields(Variant::R3K)), Variant::R3K),
                 QStringLiteral("05.03.2007|1234.50 |70.25 |45.50 |10.00 |20.00 |2.25 |55.00 |"
                                "40.00 |30.00 |40.00 |-5 |3.61 "));
        // A value too large for twelve digits is written in exponent form and reads back.
        r.heat1 = 2.5e12f;
        ReportTable table;
        table.fields = reportFields(Variant::R1K);
        // Column 1 is heat1. The test asks only that the text carries an exponent and parses back
        // to the very float stored.
        const QString big = table.cellText(dailyRow(r, table.fields), 1);
        QVERIFY2(big.contains(QLatin1Char('E')), qPrintable(big));
        QCOMPARE(big.trimmed().toDouble(), double(2.5e12f));
    }

    // Each row gives the archive's days, the asked range and the days that must print. In 'gap',
    // archive days 1, 2, 5, 6 over 3 to 5 March print 2 and 5: no record is dated the 3rd, so the
    // last one before it, the 2nd, stands at the start. In 'past the end', printing stops at the
    // archive's last day, the 10th.
    void dailyRangeTakesTheLastRecordOnOrBeforeEachDate_data() {
        QTest::addColumn<QList<int>>("archive");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QList<int>>("printed");
        const QList<int> tenDays{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("proposed range")
            << tenDays << QDate(2007, 3, 1) << QDate(2007, 3, 10) << tenDays;
        QTest::newRow("one day") << tenDays << QDate(2007, 3, 5) << QDate(2007, 3, 5)
                                 << QList<int>{5};
        QTest::newRow("past the end")
            << tenDays << QDate(2007, 3, 5) << QDate(2007, 3, 20) << QList<int>{5, 6, 7, 8, 9, 10};
        QTest::newRow("before the archive")
            << tenDays << QDate(2007, 2, 20) << QDate(2007, 2, 28) << QList<int>{};
        QTest::newRow("start after end")
            << tenDays << QDate(2007, 3, 8) << QDate(2007, 3, 6) << QList<int>{};
        QTest::newRow("gap: the record before the start")
            << QList<int>{1, 2, 5, 6} << QDate(2007, 3, 3) << QDate(2007, 3, 5) << QList<int>{2, 5};
        QTest::newRow("empty archive")
            << QList<int>{} << QDate(2007, 3, 1) << QDate(2007, 3, 9) << QList<int>{};
    }
    void dailyRangeTakesTheLastRecordOnOrBeforeEachDate() {
        QFETCH(QList<int>, archive);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QList<int>, printed);
        QCOMPARE(printedDays(marchDays(archive), from, to), printed);
    }

    // The records are dated 1, 2 and 3 March. At 00:00 on the 2nd, only the record of the 1st
    // comes before, giving index 0. One second later the 2nd's record counts too, giving index 1.
    // At 00:00 on the 1st nothing comes before, giving -1.
    void lastIndexBeforeAMidnightMomentCountsThatDay() {
        const QList<QDate> dates = marchDays({1, 2, 3});
        QCOMPARE(lastIndexBefore(dates, QDate(2007, 3, 2), QTime(0, 0)), 0);
        QCOMPARE(lastIndexBefore(dates, QDate(2007, 3, 2), QTime(0, 0, 1)), 1);
        QCOMPARE(lastIndexBefore(dates, QDate(2007, 3, 1), QTime(0, 0)), -1);
    }

    // 31 February does not exist, so recordDates fails. The error numbers the record from one
    // (index 1 is record 2) and quotes its text.
    void aRecordWithoutARealDateIsNamed() {
        RecordList records = sampleRecords(3);
        records[1]->dateText = QStringLiteral("31.02.2007");
        QList<QDate> dates;
        QString error;
        QVERIFY(!recordDates(records, dates, error));
        QCOMPARE(error, QStringLiteral("Неверная дата в записи 2: 31.02.2007"));
    }

    void totalsOfAGroup_data() {
        QTest::addColumn<QList<float>>("heat");
        QTest::addColumn<QList<float>>("temperature");
        QTest::addColumn<QStringList>("totals"); // the heat's range, the temperature's average
        QTest::addColumn<QStringList>("shown");  // the temperature cells as printed
        QTest::newRow("one row") << QList<float>{100} << QList<float>{60}
                                 << QStringList{"0.00", "60.00"} << QStringList{"60.00 "};
        QTest::newRow("largest minus smallest")
            << QList<float>{100, 250, 180} << QList<float>{60, 61, 62}
            << QStringList{"150.00", "61.00"} << QStringList{"60.00 ", "61.00 ", "62.00 "};
        QTest::newRow("zero temperature not counted")
            << QList<float>{1, 2, 3} << QList<float>{60, 0, 70} << QStringList{"2.00", "65.00"}
            << QStringList{"60.00 ", "???", "70.00 "};
        QTest::newRow("a temperature that prints as zero")
            << QList<float>{1, 2} << QList<float>{60, 0.004f} << QStringList{"1.00", "60.00"}
            << QStringList{"60.00 ", "???"};
        QTest::newRow("totals of the printed numbers")
            << QList<float>{1.004f, 2.006f} << QList<float>{60.004f, 62.004f}
            << QStringList{"1.01", "61.00"} << QStringList{"60.00 ", "62.00 "};
        QTest::newRow("only zeros") << QList<float>{5} << QList<float>{0}
                                    << QStringList{"0.00", "???"} << QStringList{"???"};
        QTest::newRow("no row") << QList<float>{} << QList<float>{} << QStringList{"", "???"}
                                << QStringList{};
        QTest::newRow("exponent form")
            << QList<float>{1e12f, 1.0000000001e12f} << QList<float>{1, 1}
            << QStringList{"0.00", "1.00"} << QStringList{"1.00 ", "1.00 "};
    }
    void totalsOfAGroup() {
        QFETCH(QList<float>, heat);
        QFETCH(QList<float>, temperature);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, shown);
        ReportTable table;
        table.fields = kHeatAndTemperature;
        // There is one total kind for each column, label included. Column 0 gets none, and
        // totalText then gives an empty string, as checked last.
        table.columns = {ColumnTotal::None, ColumnTotal::Range, ColumnTotal::Average};
        ReportGroup group;
        for (qsizetype i = 0; i < heat.size(); ++i)
            group.rows << ReportRow{QStringLiteral("01.03.2007"), {heat[i], temperature[i]}};
        // Each group counts its own rows only: the one before it must not show.
        table.groups = {ReportGroup{{}, {ReportRow{{}, {999, 99}}}, {}}, group};
        table.countTotals();
        QStringList printed;
        for (const ReportRow& row : group.rows)
            printed << table.cellText(row, 2);
        QCOMPARE(printed, shown);
        const ReportGroup& counted = table.groups.last();
        QCOMPARE((QStringList{table.totalText(counted, 1), table.totalText(counted, 2)}), totals);
        QCOMPARE(table.totalText(counted, 0), QString());
    }

    // A set bit of sensorFlags turns its sensor's line into 'Не подключен.' (not connected): 0b010
    // is channel 2 on R1K, and 0b100 is the hot-water temperature on R2K. The same heat prints
    // with two decimals on R1K and three on R2K.
    void summaryNamesSensorsThatAreNotConnected() {
        MeterHeader h = sampleHeader();
        h.variant = Variant::R1K;
        h.sensorFlags = 0b010;
        SummaryMemos memos = dailySummary(h);
        QCOMPARE(memos.left.size(), 7);
        QCOMPARE(memos.left[0], QStringLiteral("Тепловая энергия (ГКал): 461.07"));
        QCOMPARE(memos.left[1], QStringLiteral("Температура теплоносителя канала 1(oC): 77.00"));
        QCOMPARE(memos.left[2],
                 QStringLiteral("Температура теплоносителя канала 2(oC): Не подключен."));
        QCOMPARE(memos.right.last(), QStringLiteral("Батарея: 3.61 В. t окр. -8 oC."));

        h.variant = Variant::R2K;
        h.sensorFlags = 0b100;
        memos = dailySummary(h);
        QCOMPARE(memos.left[0], QStringLiteral("Тепловая энергия (ГКал): 461.073"));
        QCOMPARE(memos.right[0], QStringLiteral("Тепловая энергия ГВС(ГКал): 2.500"));
        QCOMPARE(memos.right[1],
                 QStringLiteral("Температура теплоносителя ГВС(oC): Не подключен."));
        QCOMPARE(memos.right.size(), 8);
    }

    // addressLine puts two spaces before the owner, which the PDF tests see as one after
    // collapsing blanks. wholeText cuts -5.7 to -5 rather than rounding it.
    void headingTexts() {
        QCOMPARE(addressLine(QStringLiteral("ул. Мира, 1"), QStringLiteral("ТСЖ")),
                 QStringLiteral("Адрес: ул. Мира, 1  Владелец: ТСЖ"));
        QCOMPARE(periodText(QDate(2007, 3, 1), QDate(2007, 3, 10)),
                 QStringLiteral("Архив суточных показаний за период с 01.03.2007 по 10.03.2007"));
        QCOMPARE(meterNumberText(515), QStringLiteral("N: 515"));
        QCOMPARE(operatingHoursText(4872), QStringLiteral("Наработка: 4872 ч."));
        QCOMPARE(wholeText(-5.7), QStringLiteral("-5"));
    }

    // Each refused character (backslash, slash, colon, asterisk, question mark, double quote,
    // angle brackets, bar, tab) is dropped. Trailing dots and spaces go, and .pdf is added. 'N:
    // 1234' keeps its space and loses its colon. 'Отчет: . ' becomes 'Отчет . ' and then loses the
    // trailing ' . '.
    void proposedPdfNamesSuitAUsbStick_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("meter number") << QStringLiteral("Отчет KELVO-3 N: 1234")
                                      << QStringLiteral("Отчет KELVO-3 N 1234.pdf");
        QTest::newRow("plain") << QStringLiteral("Текущие показания KELVO-3")
                               << QStringLiteral("Текущие показания KELVO-3.pdf");
        QTest::newRow("every refused character")
            << QStringLiteral("a\\b/c:d*e?f\"g<h>i|j\tk") << QStringLiteral("abcdefghijk.pdf");
        QTest::newRow("trailing dot and space")
            << QStringLiteral("Отчет: . ") << QStringLiteral("Отчет.pdf");
    }

    void proposedPdfNamesSuitAUsbStick() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(reportPdfFileName(title), name);
    }
};

// Runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(ReportTextTest)
#include "test_report_text.moc"
