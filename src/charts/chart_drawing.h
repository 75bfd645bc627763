#pragma once

#include <functional>

#include <QColor>

#include "chart/chart_series.h"

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace kelvo {

// The colours of the chart's series, in their order: red, green, aqua, blue, light yellow.
QColor chartSeriesColour(int index);

// Draws `data` on `chart` as the data window shows it: one line per series, 2 pixels wide, in
// the series' colour with its marker (triangle, diagonal cross, square, down-triangle, none),
// the points' labels along the bottom, a tooltip on each point naming series, value and label,
// and values on the left with no more decimals than the table shows.
// Whatever the chart showed before goes. `stopRequested`, asked between series, may end the
// drawing early; false then.
bool drawChart(QChart* chart, const ChartData& data,
               const std::function<bool()>& stopRequested = {});

} // namespace kelvo
