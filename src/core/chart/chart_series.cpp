#include "chart_series.h"

#include <array>

namespace kelvo {
namespace {

constexpr int kMostSeries = 5;

const std::array<ChartKindInfo, kChartKinds>& kindTable() {
    static const std::array<ChartKindInfo, kChartKinds> kinds{{
        {QStringLiteral("Потребленное тепло (интегр.)"), QLatin1Char('Q'), false,
         QStringLiteral("Интегрированная потребленная тепловая энергия (ГКал)")},
        {QStringLiteral("Объем"), QLatin1Char('V'), false,
         QStringLiteral("Объем накопительный (m3)")},
        {QStringLiteral("Расход"), QLatin1Char('V'), true,
         QStringLiteral("Расход (m3/ч или m3/сутки)")},
        {QStringLiteral("Температура"), QLatin1Char('t'), false,
         QStringLiteral("Температура (oC)")},
        {QStringLiteral("Потребленное тепло"), QLatin1Char('Q'), true,
         QStringLiteral("Потребленная тепловая энергия (ГКал)")},
    }};
    return kinds;
}

double cellNumber(const QList<QStringList>& rows, int row, int column) {
    return rows.value(row).value(column).trimmed().toDouble();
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
    if (first < 0 || last < first || rows.isEmpty())
        return chart;
    last = std::min<int>(last, int(rows.size()) - 1);
    for (int column = 1; column < header.size() && chart.series.size() < kMostSeries; ++column) {
        if (!header[column].startsWith(info.headerLetter))
            continue;
        ChartSeries series;
        series.name = info.headerLetter + QString::number(chart.series.size() + 1);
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

QList<QList<RibbonPoint>> ribbonRows(const ChartSeries& series, int index) {
    // Each ribbon is most of one unit deep, with a gap before the next one.
    constexpr double kRibbonDepth = 0.6;
    QList<QList<RibbonPoint>> rows;
    for (const double z : {double(index), index + kRibbonDepth}) {
        QList<RibbonPoint> row;
        for (int p = 0; p < series.points.size(); ++p)
            row << RibbonPoint{double(p), series.points[p].value, z};
        rows << row;
    }
    return rows;
}

} // namespace kelvo
