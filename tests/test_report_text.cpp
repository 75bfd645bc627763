// The texts of the reports: lines and their fields, the printed range, totals and headings.
#include <QTest>

#include "common/number_text.h"
#include "protocol/variant.h"
#include "reports/report_headings.h"
#include "reports/report_lines.h"
#include "reports/report_pdf.h"
#include "reports/report_selection.h"
#include "reports/report_totals.h"
#include "support/archive_samples.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

QList<QDate> marchDays(const QList<int>& days) {
    QList<QDate> dates;
    for (int day : days)
        dates << QDate(2007, 3, day);
    return dates;
}

// The printed days of a daily report over `dates`, as day numbers.
QList<int> printedDays(const QList<QDate>& dates, const QDate& from, const QDate& to) {
    const RecordRange range = dailyRange(dates, from, to);
    QList<int> days;
    for (int i = range.first; i <= range.last; ++i)
        days << dates[i].day();
    return days;
}

ColumnTotals temperatureAndHeat() {
    return ColumnTotals({ColumnTotal::None, ColumnTotal::Range, ColumnTotal::Average});
}

} // namespace

class ReportTextTest : public QObject {
    Q_OBJECT

private slots:
    void linesCarryTheFieldsInTheirOrder() {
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
        QCOMPARE(hourlyReportLine(r, QDate(2007, 3, 5), reportFields(kVariantR1K)),
                 QStringLiteral(";05.03.2007;7:00;1234.50 ;70.25 ;45.50 ;10.00 ;20.00 ;30.00 ;"
                                "40.00 ;-5 ;3.61 ;"));
        QCOMPARE(dailyReportLine(r, reportFields(kVariantR2K)),
                 QStringLiteral(";05.03.2007;1234.50 ;70.25 ;45.50 ;10.00 ;20.00 ;2.25 ;55.00 ;"
                                "30.00 ;-5 ;3.61 ;"));
        QCOMPARE(dailyReportLine(r, reportFields(kVariantR3K)),
                 QStringLiteral(";05.03.2007;1234.50 ;70.25 ;45.50 ;10.00 ;20.00 ;2.25 ;55.00 ;"
                                "40.00 ;30.00 ;40.00 ;-5 ;3.61 ;"));
        // A value too large for twelve digits is written in exponent form and reads back.
        r.heat1 = 2.5e12f;
        const QString big = reportField(dailyReportLine(r, reportFields(kVariantR1K)), 1);
        QVERIFY2(big.contains(QLatin1Char('E')), qPrintable(big));
        QCOMPARE(big.trimmed().toDouble(), double(2.5e12f));
    }

    void fieldsAreCountedBySeparators_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("field");
        const QString daily = QStringLiteral(";05.03.2007;12.50 ;70.00 ;");
        QTest::newRow("date") << daily << 0 << 0 << "05.03.2007";
        QTest::newRow("the blank before ' ;' stays") << daily << 1 << 0 << "12.50 ";
        QTest::newRow("last field") << daily << 2 << 0 << "70.00 ";
        QTest::newRow("past the end") << daily << 3 << 0 << "";
        QTest::newRow("last character never read") << ";1;2" << 1 << 0 << "";
        QTest::newRow("empty line") << "" << 0 << 0 << "";
        const QString hourly = QStringLiteral(";05.03.2007;7:00;12.50 ;");
        QTest::newRow("hourly hour") << hourly << 0 << kHourlyFieldStart << "7:00";
        QTest::newRow("hourly heat") << hourly << 1 << kHourlyFieldStart << "12.50 ";
        QTest::newRow("totals") << ";150.00;???;65.00;" << 1 << 0 << "???";
    }
    void fieldsAreCountedBySeparators() {
        QFETCH(QString, line);
        QFETCH(int, index);
        QFETCH(int, start);
        QFETCH(QString, field);
        QCOMPARE(reportField(line, index, start), field);
    }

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

    void lastIndexBeforeAMidnightMomentCountsThatDay() {
        const QList<QDate> dates = marchDays({1, 2, 3});
        QCOMPARE(lastIndexBefore(dates, QDate(2007, 3, 2), QTime(0, 0)), 0);
        QCOMPARE(lastIndexBefore(dates, QDate(2007, 3, 2), QTime(0, 0, 1)), 1);
        QCOMPARE(lastIndexBefore(dates, QDate(2007, 3, 1), QTime(0, 0)), -1);
    }

    void aRecordWithoutARealDateIsNamed() {
        RecordList records = sampleRecords(3);
        records[1]->dateText = QStringLiteral("31.02.2007");
        QList<QDate> dates;
        QString error;
        QVERIFY(!recordDates(records, dates, error));
        QCOMPARE(error, QStringLiteral("Неверная дата в записи 2: 31.02.2007"));
    }

    void totalsOfAGroup_data() {
        QTest::addColumn<QStringList>("heat");
        QTest::addColumn<QStringList>("temperature");
        QTest::addColumn<QString>("totals");
        QTest::addColumn<QStringList>("shown"); // the temperature cells as printed
        QTest::newRow("one row") << QStringList{"100.00 "} << QStringList{"60.00 "}
                                 << ";0.00;60.00;" << QStringList{"60.00 "};
        QTest::newRow("largest minus smallest")
            << QStringList{"100.00 ", "250.00 ", "180.00 "}
            << QStringList{"60.00 ", "61.00 ", "62.00 "} << ";150.00;61.00;"
            << QStringList{"60.00 ", "61.00 ", "62.00 "};
        QTest::newRow("zero temperature not counted")
            << QStringList{"1.00 ", "2.00 ", "3.00 "} << QStringList{"60.00 ", "0.00 ", "70.00 "}
            << ";2.00;65.00;" << QStringList{"60.00 ", "???", "70.00 "};
        QTest::newRow("only zeros")
            << QStringList{"5.00 "} << QStringList{"0.00 "} << ";0.00;???;" << QStringList{"???"};
        QTest::newRow("no row") << QStringList{} << QStringList{} << ";;???;" << QStringList{};
        QTest::newRow("exponent form")
            << QStringList{"1.00000000000E+12 ", "1.00000000010E+12 "}
            << QStringList{"1.00 ", "1.00 "} << ";0.00;1.00;" << QStringList{"1.00 ", "1.00 "};
    }
    void totalsOfAGroup() {
        QFETCH(QStringList, heat);
        QFETCH(QStringList, temperature);
        QFETCH(QString, totals);
        QFETCH(QStringList, shown);
        ColumnTotals sums = temperatureAndHeat();
        // A group left over from an earlier report must not show.
        sums.takeCell(1, QStringLiteral("999.00 "));
        sums.takeCell(2, QStringLiteral("99.00 "));
        sums.rowPrinted();
        sums.startGroup();
        QStringList printed;
        for (qsizetype i = 0; i < heat.size(); ++i) {
            sums.takeCell(0, QStringLiteral("01.03.2007"));
            sums.takeCell(1, heat[i]);
            printed << sums.takeCell(2, temperature[i]);
            sums.rowPrinted();
        }
        QCOMPARE(printed, shown);
        QCOMPARE(sums.totalsLine(), totals);
    }

    void summaryNamesSensorsThatAreNotConnected() {
        MeterHeader h = sampleHeader();
        h.variantCode = kVariantR1K;
        h.sensorFlags = 0b010;
        SummaryMemos memos = dailySummary(h);
        QCOMPARE(memos.left.size(), 7);
        QCOMPARE(memos.left[0], QStringLiteral("Тепловая энергия (ГКал): 461.07"));
        QCOMPARE(memos.left[1], QStringLiteral("Температура теплоносителя канала 1(oC): 77.00"));
        QCOMPARE(memos.left[2],
                 QStringLiteral("Температура теплоносителя канала 2(oC): Не подключен."));
        QCOMPARE(memos.right.last(), QStringLiteral("Батарея: 3.61 В. t окр. -8 oC."));

        h.variantCode = kVariantR2K;
        h.sensorFlags = 0b100;
        memos = dailySummary(h);
        QCOMPARE(memos.left[0], QStringLiteral("Тепловая энергия (ГКал): 461.073"));
        QCOMPARE(memos.right[0], QStringLiteral("Тепловая энергия ГВС(ГКал): 2.500"));
        QCOMPARE(memos.right[1],
                 QStringLiteral("Температура теплоносителя ГВС(oC): Не подключен."));
        QCOMPARE(memos.right.size(), 8);
    }

    void headingTexts() {
        QCOMPARE(addressLine(QStringLiteral("ул. Мира, 1"), QStringLiteral("ТСЖ")),
                 QStringLiteral("Адрес: ул. Мира, 1  Владелец: ТСЖ"));
        QCOMPARE(periodText(QDate(2007, 3, 1), QDate(2007, 3, 10)),
                 QStringLiteral("Архив суточных показаний за период с 01.03.2007 по 10.03.2007"));
        QCOMPARE(meterNumberText(515), QStringLiteral("N: 515"));
        QCOMPARE(operatingHoursText(4872), QStringLiteral("Наработка: 4872 ч."));
        QCOMPARE(wholeText(-5.7), QStringLiteral("-5"));
    }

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

QTEST_GUILESS_MAIN(ReportTextTest)
#include "test_report_text.moc"
