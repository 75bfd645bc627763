#pragma once

#include <QString>

#include "chart/chart_series.h"

namespace kelvo {

// The picture formats a chart is written in.
enum class ChartFormat { Png, Svg, Pdf };

// Writes the chart of `data`, drawn as the data window draws it: PNG and SVG 1200 x 800 pixels,
// PDF on an A4 page in landscape. Needs a QApplication (any platform, offscreen too). False
// with the cause when the file cannot be written.
bool writeChartImage(const ChartData& data, ChartFormat format, const QString& path,
                     QString& error);

} // namespace kelvo
