#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kelvo {

// What the chart of the data window can show, in the order of the kinds' numbers.
enum class ChartKind {
    HeatTotal = 0,   // "Потребленное тепло (интегр.)"
    VolumeTotal = 1, // "Объем"
    Flow = 2,        // "Расход": the change of the volumes from row to row
    Temperature = 3, // "Температура"
    Heat = 4, // "Потребленное тепло": the change of the heats from row to row
};
constexpr int kChartKinds = 5;

struct ChartKindInfo {
    QString menuText;
    QChar headerLetter; // the columns whose header starts with it are charted
    bool differences;   // each point is the change from the row before
    QString title;
};
const ChartKindInfo& chartKindInfo(ChartKind kind);

struct ChartPoint {
    QString label; // the row's date or hour
    double value = 0;
};
struct ChartSeries {
    QString name; // the header letter and its number: Q1, V2, t3 ...
    QList<ChartPoint> points;
};
struct ChartData {
    QString title;
    QList<ChartSeries> series; // at most five
};

// The chart of `kind` over the selected data rows `first`..`last` (0-based, inclusive) of a
// table: one series per column whose header starts with the kind's letter (column 0 never),
// its values read back from the cell texts. For a kind of changes, a selection that starts at
// the first row starts its points one row later, measured from that row; a later selection
// measures its first point from the row above it.
ChartData chartSeries(const QStringList& header, const QList<QStringList>& rows, int first,
                      int last, ChartKind kind);

// One point of a series in the 3D view: along the labels (x), its value (y), its depth (z).
struct RibbonPoint {
    double x = 0;
    double y = 0;
    double z = 0;
};
// The 3D view draws series `index` as a ribbon at a depth of its own: two rows of the same
// points, one behind the other.
QList<QList<RibbonPoint>> ribbonRows(const ChartSeries& series, int index);

} // namespace kelvo
