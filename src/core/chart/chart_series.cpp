/*
 * Builds the chart of the data window from table text: each kind picks columns by the first letter
 * of their header and reads the selected rows' cells back as numbers, either as they are or as
 * changes from the row before. The same series then give the point tooltips, the largest decimal
 * count for an axis, the heading of a printed or saved chart, and the two-row ribbons of the 3D
 * view.
 */
#include "chart_series.h"

#include <algorithm>
#include <array>

#include "common/date_text.h"
#include "common/read_time.h"
#include "protocol/variant.h"

namespace kelvo {
namespace {

constexpr int kMostSeries = 5;

// Indexed by the number of a ChartKind, so the rows must stay in the enum's order; "Объем" and
// "Расход" both chart V columns, the second as changes.
const std::array<ChartKindInfo, kChartKinds>& kindTable() {
    static const std::array<ChartKindInfo, kChartKinds> kinds{{
        {QStringLiteral("Потребленное тепло (интегр.)"), QLatin1Char('Q'), false,
         QStringLiteral("Интегрированная потребленная тепловая энергия (ГКал)"),
         QStringLiteral("ГКал")},
        {QStringLiteral("Объем"), QLatin1Char('V'), false,
         QStringLiteral("Объем накопительный (m3)"), QStringLiteral("м3")},
        // A change from one row to the next: so much per day, or per hour.
        {QStringLiteral("Расход"), QLatin1Char('V'), true,
         QStringLiteral("Расход (m3/ч или m3/сутки)"), QStringLiteral("м3")},
        {QStringLiteral("Температура"), QLatin1Char('t'), false, QStringLiteral("Температура (oC)"),
         QStringLiteral("oC")},
        {QStringLiteral("Потребленное тепло"), QLatin1Char('Q'), true,
         QStringLiteral("Потребленная тепловая энергия (ГКал)"), QStringLiteral("ГКал")},
    }};
    return kinds;
}

// A missing row or column, or text that is not a number, reads as 0.
double cellNumber(const QList<QStringList>& rows, int row, int column) {
    return rows.value(row).value(column).trimmed().toDouble();
}

// Digits after the point: "12.50" gives 2, "8156" gives 0.
int cellDecimals(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(trimmed.size() - point - 1);
}

} // namespace

const ChartKindInfo& chartKindInfo(ChartKind kind) {
    return kindTable()[std::size_t(kind)];
}

ChartData chartSeries(const QStringList& header, const QList<QStringList>& rows, int first,
                      int last, ChartKind kind) {
    const ChartKindInfo& info = chartKindInfo(kind);
    ChartData chart;
    chart.title = info.title;
    // A selection that is empty or reversed, or a table with no rows, yields just the title.
    if (first < 0 || last < first || rows.isEmpty())
        return chart;
    // A selection past the last row is cut back to it.
    last = std::min<int>(last, int(rows.size()) - 1);
    for (int column = 1; column < header.size() && chart.series.size() < kMostSeries; ++column) {
        if (!header[column].startsWith(info.headerLetter))
            continue;
        ChartSeries series;
        // Named by the count so far, so the second matching column is Q2 whatever its header says.
        series.name = info.headerLetter + QString::number(chart.series.size() + 1);
        series.column = header[column];
        series.unit = info.unit;
        // A change is measured from the row above the selection: its digits count too.
        for (int row = info.differences ? std::max(0, first - 1) : first; row <= last; ++row)
            series.decimals = std::max(series.decimals, cellDecimals(rows[row].value(column)));
        // For a kind of changes with cells 10, 15, 18: selecting rows 0..2 starts at row 1 with
        // previous 10, giving 5 and 3; selecting rows 1..2 takes previous 10 from row 0, giving
        // the same 5 and 3.
        int start = first;
        double previous = 0;
        if (info.differences) {
            if (first == 0) {
                previous = cellNumber(rows, 0, column);
                start = 1;
            } else {
                previous = cellNumber(rows, first - 1, column);
            }
        }
        for (int row = start; row <= last; ++row) {
            const double number = cellNumber(rows, row, column);
            series.points << ChartPoint{rows[row].value(0),
                                        info.differences ? number - previous : number};
            previous = number;
        }
        chart.series << series;
    }
    return chart;
}

QString chartPointTip(const ChartSeries& series, int index) {
    QString value = QString::number(series.points.value(index).value, 'f', series.decimals);
    // Zeros are trimmed only after a point, so 100 stays 100; with 2 decimals 5.10 becomes 5.1.
    if (value.contains(QLatin1Char('.'))) {
        while (value.endsWith(QLatin1Char('0')))
            value.chop(1);
        if (value.endsWith(QLatin1Char('.')))
            value.chop(1);
    }
    // A tiny negative value rounds to "-0.00", which the trimming above leaves as "-0".
    if (value == QLatin1String("-0"))
        value = QStringLiteral("0");
    const QString name = series.column == series.name
                             ? series.name
                             : QStringLiteral("%1 (%2)").arg(series.name, series.column);
    return QStringLiteral("%1: %2 %3, %4")
        .arg(name, value, series.unit, series.points.value(index).label);
}

int chartDecimals(const ChartData& data) {
    int decimals = 0;
    for (const ChartSeries& series : data.series)
        decimals = std::max(decimals, series.decimals);
    return decimals;
}

ChartSource chartSourceOf(const MeterHeader& header, const QString& day) {
    ChartSource source;
    source.meterNumber = header.meterNumber;
    source.variant = variantName(header.variant);
    if (header.readTime > 0)
        source.readTime = dateTimeText(readTimeToDateTime(header.readTime));
    source.day = day;
    return source;
}

QString chartHeading(const ChartData& data, const ChartSource& source) {
    QStringList parts{data.title};
    // trimmed drops the space left when the variant is empty.
    if (source.meterNumber != 0 || !source.variant.isEmpty())
        parts << QStringLiteral("счетчик № %1 %2")
                     .arg(source.meterNumber)
                     .arg(source.variant)
                     .trimmed();
    // The longest series spans the period; of equal lengths the first wins.
    const ChartSeries* longest = nullptr;
    for (const ChartSeries& series : data.series)
        if (!longest || series.points.size() > longest->points.size())
            longest = &series;
    if (longest && !longest->points.isEmpty()) {
        QString period = longest->points.first().label;
        if (longest->points.size() > 1)
            period += QStringLiteral(" – ") + longest->points.last().label;
        parts << (source.day.isEmpty() ? period : source.day + QLatin1Char(' ') + period);
    }
    if (!source.readTime.isEmpty())
        parts << QStringLiteral("считано %1").arg(source.readTime);
    return parts.join(QStringLiteral(", "));
}

QList<QList<RibbonPoint>> ribbonRows(const ChartSeries& series, int index) {
    // Each ribbon is most of one unit deep, with a gap before the next one.
    constexpr double kRibbonDepth = 0.6;
    QList<QList<RibbonPoint>> rows;
    // Two rows, at depth index and index + 0.6, give each ribbon its thickness; series 2 spans
    // depths 2 to 2.6.
    for (const double z : {double(index), index + kRibbonDepth}) {
        QList<RibbonPoint> row;
        for (int p = 0; p < series.points.size(); ++p)
            row << RibbonPoint{double(p), series.points[p].value, z};
        rows << row;
    }
    return rows;
}

} // namespace kelvo
