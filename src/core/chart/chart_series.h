#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "protocol/meter_header.h"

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
    QString unit; // of each point's value, as the tooltip names it
};
const ChartKindInfo& chartKindInfo(ChartKind kind);

struct ChartPoint {
    QString label; // the row's date or hour
    double value = 0;
};
struct ChartSeries {
    QString name;   // the header letter and its number: Q1, V2, t3 ...
    QString column; // the header of its column: Q, V2, t окр. ...
    QString unit;
    int decimals = 0; // the most the column's cells show
    QList<ChartPoint> points;
};
struct ChartData {
    QString title;
    QList<ChartSeries> series; // at most five
    // The title line on paper and in files (title, meter, period, read time); empty: the title.
    QString heading;
};

// The tooltip of point `index`: "V1: 8156 м3, 09.11.2025", with the column's header after the
// name where it differs: "t3 (t окр.): -5 oC, 09.11.2025". The value shows no more decimals
// than the column does, and no trailing zeros.
QString chartPointTip(const ChartSeries& series, int index);

// The most decimals any of the series shows; what an axis of their values may show.
int chartDecimals(const ChartData& data);

// Where the charted rows come from, for the title line.
struct ChartSource {
    int meterNumber = 0;
    QString variant;  // "R1K" ...
    QString readTime; // "09.11.2025 10:15"; empty when not known
    QString day;      // the date of an hourly page, whose labels are hours; empty for days
};

// The source of a meter's archive; `day` is the hourly page's date, empty for days.
ChartSource chartSourceOf(const MeterHeader& header, const QString& day);

// The title line of a printed or saved chart: the kind's title, meter number, variant, the
// period from the first label to the last and the read time.
QString chartHeading(const ChartData& data, const ChartSource& source);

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
