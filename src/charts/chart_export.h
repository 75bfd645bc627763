#pragma once

#include <functional>

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

class QImage;
class QPainter;

#include "chart/chart_series.h"

namespace kelvo {

// The picture formats a chart is written in.
enum class ChartFormat { Png, Svg, Pdf };

// Paints the chart of `data` into `target` of `painter`, laid out at `layoutSize` and scaled
// to fit, so texts keep their proportions on any page. The data's heading, when it has one,
// stands above the chart in place of its title.
// `stopRequested` is asked between series; false when it ended the painting.
bool paintChart(const ChartData& data, QPainter& painter, const QRectF& target,
                const QSizeF& layoutSize, const std::function<bool()>& stopRequested = {});

// Paints the chart of `data` over the whole page of `painter` (a printer or a PDF), laid out at
// the width of a screen picture so that texts keep their proportions.
void paintChartOnPage(const ChartData& data, QPainter& painter);

// Writes the chart of `data`, drawn as the data window draws it: PNG and SVG 1200 x 800 pixels,
// PDF on an A4 page in landscape, through writeOutputFile. Needs a QApplication (any platform,
// offscreen too). False with the cause when the file cannot be written; false with no cause,
// and nothing written, when `stopRequested` (asked between series) said stop.
bool writeChartImage(const ChartData& data, ChartFormat format, const QString& path, QString& error,
                     const std::function<bool()>& stopRequested = {});

// The 3D view's picture under `heading`, as wide as the target allows.
void paintChartPicture(const QImage& picture, const QString& heading, QPainter& painter,
                       const QRectF& target, const QSizeF& layoutSize);
void paintChartPictureOnPage(const QImage& picture, const QString& heading, QPainter& painter);
// The size a picture is best rendered at for writeChartPicture.
QSize chartPictureSize();
// Writes the picture under `heading` in the sizes writeChartImage uses.
bool writeChartPicture(const QImage& picture, const QString& heading, ChartFormat format,
                       const QString& path, QString& error);

} // namespace kelvo
