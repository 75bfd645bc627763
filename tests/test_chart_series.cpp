// The series of the data window's chart, from the table's texts and its selection.
#include <QTest>

#include "chart/chart_series.h"
#include "support/archive_samples.h"
#include "table/data_table.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// A daily table of `variant` with five records whose values grow from row to row.
DataTable dailyTable(Variant variant) {
    RecordList records = sampleRecords(5);
    for (std::size_t i = 0; i < records.size(); ++i) {
        records[i]->volume1 = 100.0f + 10.0f * float(i * i);
        records[i]->volume2 = 50.0f + float(i);
    }
    return buildDataTable(records, variant, 0, QString());
}

QStringList names(const ChartData& chart) {
    QStringList list;
    for (const ChartSeries& series : chart.series)
        list << series.name;
    return list;
}

} // namespace

class ChartSeriesTest : public QObject {
    Q_OBJECT
private slots:
    // "Расход" over rows 1-5 of an R1K table: four points for each of V1..V4, the first being
    // row 2 minus row 1; over rows 3-5 three, the first being row 3 minus row 2.
    void flowCountsFromTheRowBefore_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<double>("firstValue");
        QTest::newRow("rows 1-5") << 0 << 4 << "02.03.2007" << 10.0;
        QTest::newRow("rows 3-5") << 2 << 3 << "03.03.2007" << 30.0;
    }
    void flowCountsFromTheRowBefore() {
        QFETCH(int, first);
        QFETCH(int, points);
        QFETCH(QString, firstLabel);
        QFETCH(double, firstValue);
        const DataTable table = dailyTable(Variant::R1K);
        const ChartData chart = chartSeries(table.header, table.rows, first, 4, ChartKind::Flow);
        QCOMPARE(chart.title, QStringLiteral("Расход (m3/ч или m3/сутки)"));
        QCOMPARE(names(chart), (QStringList{"V1", "V2", "V3", "V4"}));
        for (const ChartSeries& series : chart.series)
            QCOMPARE(series.points.size(), points);
        QCOMPARE(chart.series[0].points[0].label, firstLabel);
        QCOMPARE(chart.series[0].points[0].value, firstValue);
        QCOMPARE(chart.series[1].points[0].value, 1.0);
    }

    void kindsChooseTheirColumns_data() {
        QTest::addColumn<Variant>("variant");
        QTest::addColumn<ChartKind>("kind");
        QTest::addColumn<QStringList>("series");
        QTest::newRow("R2K temperatures: t под., t обр., t гвс., t окр.")
            << Variant::R2K << ChartKind::Temperature << QStringList{"t1", "t2", "t3", "t4"};
        QTest::newRow("R1K heat total")
            << Variant::R1K << ChartKind::HeatTotal << QStringList{"Q1"};
        QTest::newRow("R3K volumes")
            << Variant::R3K << ChartKind::VolumeTotal << QStringList{"V1", "V2", "V3", "V4"};
        QTest::newRow("R3K temperatures: at most five")
            << Variant::R3K << ChartKind::Temperature << QStringList{"t1", "t2", "t3", "t4", "t5"};
    }
    void kindsChooseTheirColumns() {
        QFETCH(Variant, variant);
        QFETCH(ChartKind, kind);
        QFETCH(QStringList, series);
        const DataTable table = dailyTable(variant);
        const ChartData chart = chartSeries(table.header, table.rows, 0, 4, kind);
        QCOMPARE(names(chart), series);
        QCOMPARE(chart.series[0].points.size(), 5);
    }

    // The 3D toggle draws the same points as ribbons, each series at a depth of its own, and
    // back in 2D nothing of them has moved.
    void ribbonsCarryTheSamePoints() {
        const DataTable table = dailyTable(Variant::R1K);
        const ChartData chart = chartSeries(table.header, table.rows, 0, 4, ChartKind::Flow);
        for (int i = 0; i < chart.series.size(); ++i) {
            const QList<QList<RibbonPoint>> rows = ribbonRows(chart.series[i], i);
            QCOMPARE(rows.size(), 2);
            QVERIFY(rows[0][0].z == i && rows[1][0].z > i && rows[1][0].z < i + 1);
            for (const QList<RibbonPoint>& row : rows) {
                QCOMPARE(row.size(), chart.series[i].points.size());
                for (int p = 0; p < row.size(); ++p) {
                    QCOMPARE(row[p].x, double(p));
                    QCOMPARE(row[p].y, chart.series[i].points[p].value);
                }
            }
        }
        const ChartData again = chartSeries(table.header, table.rows, 0, 4, ChartKind::Flow);
        QCOMPARE(again.series[0].points[0].value, chart.series[0].points[0].value);
    }

    // Changes are taken in double precision from the texts: 123.45 after 100.00 is 23.45.
    void changesAreExactToTheTexts() {
        const QStringList header{"Дата", "Q"};
        const QList<QStringList> rows{{"01.03.2007", "100.00"}, {"02.03.2007", "123.45"}};
        const ChartData chart = chartSeries(header, rows, 0, 1, ChartKind::Heat);
        QCOMPARE(chart.series[0].points.size(), 1);
        QCOMPARE(QString::asprintf("%.9g", chart.series[0].points[0].value),
                 QStringLiteral("23.45"));
        // The first row alone has nothing to change from.
        QVERIFY(chartSeries(header, rows, 0, 0, ChartKind::Heat).series[0].points.isEmpty());
    }

    // Each kind's tooltip names the series (and its column where the header differs), the value
    // as the table shows it with the unit, and the label.
    void tooltipsSayWhatIsShown_data() {
        QTest::addColumn<ChartKind>("kind");
        QTest::addColumn<int>("series");
        QTest::addColumn<QString>("tip");
        QTest::newRow("heat total") << ChartKind::HeatTotal << 0 << "Q1 (Q): 3.65 ГКал, 09.11.2025";
        QTest::newRow("volume") << ChartKind::VolumeTotal << 0 << "V1: 8156 м3, 09.11.2025";
        QTest::newRow("flow") << ChartKind::Flow << 0 << "V1: 14.5 м3, 10.11.2025";
        QTest::newRow("ambient") << ChartKind::Temperature << 2 << "t3 (t окр.): -5 oC, 09.11.2025";
        QTest::newRow("heat") << ChartKind::Heat << 0 << "Q1 (Q): 0.25 ГКал, 10.11.2025";
    }
    void tooltipsSayWhatIsShown() {
        QFETCH(ChartKind, kind);
        QFETCH(int, series);
        QFETCH(QString, tip);
        const QStringList header{"Дата", "Q", "t1", "t2", "V1", "V2", "V3", "V4", "t окр.", "Бат."};
        const QList<QStringList> rows{{"09.11.2025", "3.65", "70.00", "50.00", "8156.00", "5.00",
                                       "1.00", "2.00", "-5", "3.60"},
                                      {"10.11.2025", "3.90", "71.50", "50.00", "8170.50", "5.00",
                                       "1.00", "2.00", "-7", "3.60"}};
        const ChartData chart = chartSeries(header, rows, 0, 1, kind);
        QCOMPARE(chartPointTip(chart.series[series], 0), tip);
    }
};

QTEST_GUILESS_MAIN(ChartSeriesTest)
#include "test_chart_series.moc"
