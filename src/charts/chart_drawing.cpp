/*
 * Draws chart data into a Qt Charts QChart. It first clears the series and axes the chart had,
 * then builds one line series per data series, with a colour and a painted marker image chosen by
 * the series' index. Both colour and marker repeat every five series. Point labels are thinned out
 * along a category axis at the bottom. The left value axis spans the data, rounded to nice numbers
 * and then held to the table's decimals. Hovering over a line shows a tooltip for the nearest
 * point.
 */
#include "chart_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <QCategoryAxis>
#include <QChart>
#include <QCursor>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QValueAxis>

namespace kelvo {
namespace {

constexpr int kMarkerSize = 9;
// About a dozen labels fit along the bottom; more would overlap.
constexpr int kMostLabels = 12;

// None is last in kMarkers, so series 4, 9, 14 and so on have a line with no markers.
enum class Marker { Triangle, DiagonalCross, Square, DownTriangle, None };
constexpr std::array<Marker, 5> kMarkers{Marker::Triangle, Marker::DiagonalCross, Marker::Square,
                                         Marker::DownTriangle, Marker::None};

// Qt Charts has no diagonal cross or down-triangle of its own: every marker is drawn here.
QImage markerImage(Marker marker, const QColor& colour) {
    QImage image(kMarkerSize, kMarkerSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(150), 1));
    painter.setBrush(colour);
    // One less than the image size, so the shapes end on the last pixel row and column instead of
    // past them.
    const double s = kMarkerSize - 1;
    switch (marker) {
    case Marker::Triangle:
        painter.drawPolygon(QPolygonF{{s / 2, 0}, {s, s}, {0, s}});
        break;
    case Marker::DownTriangle:
        painter.drawPolygon(QPolygonF{{0, 0}, {s, 0}, {s / 2, s}});
        break;
    case Marker::Square:
        painter.drawRect(QRectF(0, 0, s, s));
        break;
    case Marker::DiagonalCross:
        // The cross has no fill to carry the colour, so its pen is the full colour and 2 wide, not
        // the darker outline.
        painter.setPen(QPen(colour, 2));
        painter.drawLine(QPointF(0, 0), QPointF(s, s));
        painter.drawLine(QPointF(0, s), QPointF(s, 0));
        break;
    case Marker::None:
        break;
    }
    return image;
}

// The axis shows no more decimals than the table: ticks closer than its last digit would
// repeat the same label.
void limitDecimals(QValueAxis* axis, int decimals) {
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
    const double digit = std::pow(10.0, -decimals);
    const double span = axis->max() - axis->min();
    // Example: with 1 decimal the digit is 0.1. A range of 0..0.4 on 5 ticks steps 0.1 and is
    // kept. A range of 0..0.2 on 5 ticks steps 0.05, so its labels would repeat, and it is redone
    // below. The 0.999 absorbs floating-point error.
    if (span / (axis->tickCount() - 1) >= digit * 0.999)
        return;
    // The 1e-9 nudges keep a bound that already lies on a digit from being pushed one step outward
    // by rounding error.
    const double low = std::floor(axis->min() / digit + 1e-9) * digit;
    const double high = std::ceil(axis->max() / digit - 1e-9) * digit;
    // Example, continued: low 0, high 0.2, steps 2, so the range becomes 0..0.2 with 3 ticks. The
    // max keeps at least two ticks when low equals high.
    const int steps = std::max(1, int(std::lround((high - low) / digit)));
    axis->setRange(low, low + steps * digit);
    axis->setTickCount(steps + 1);
}

} // namespace

QColor chartSeriesColour(int index) {
    static const std::array<QColor, 5> colours{QColor(Qt::red), QColor(Qt::green), QColor(Qt::cyan),
                                               QColor(Qt::blue), QColor(255, 255, 128)};
    // The index wraps modulo five, so series 5 is red again.
    return colours[std::size_t(index) % colours.size()];
}

bool drawChart(QChart* chart, const ChartData& data, const std::function<bool()>& stopRequested) {
    chart->removeAllSeries();
    // A removed axis is the caller's again.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        // Deleted here because removing it hands it back; without this every redraw would leave
        // the old axes alive.
        delete axis;
    }
    chart->setTitle(data.title);
    // No series: the chart is left empty under its title, and this still counts as drawn.
    if (data.series.isEmpty())
        return true;

    auto* bottom = new QCategoryAxis;
    bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* left = new QValueAxis;
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    double low = 0;
    double high = 0;
    bool any = false;
    for (int i = 0; i < data.series.size(); ++i) {
        // Checked before each series. A stop leaves the axes, and the series added so far, on the
        // chart.
        if (stopRequested && stopRequested())
            return false;
        const ChartSeries& points = data.series[i];
        auto* line = new QLineSeries;
        line->setName(points.name);
        const QColor colour = chartSeriesColour(i);
        line->setPen(QPen(colour, 2));
        if (kMarkers[std::size_t(i) % kMarkers.size()] != Marker::None) {
            line->setLightMarker(markerImage(kMarkers[std::size_t(i) % kMarkers.size()], colour));
            line->setMarkerSize(kMarkerSize);
        }
        for (int p = 0; p < points.points.size(); ++p) {
            // x is the point's position, so every series shares positions 0, 1, 2… and the bottom
            // labels can come from the longest series.
            line->append(p, points.points[p].value);
            // The first point of all seeds low and high; later points widen them.
            low = any ? std::min(low, points.points[p].value) : points.points[p].value;
            high = any ? std::max(high, points.points[p].value) : points.points[p].value;
            any = true;
        }
        QObject::connect(line, &QLineSeries::hovered, line,
                         [points](const QPointF& point, bool entered) {
                             // The hovered x is rounded to the nearest position. Leaving the line,
                             // or a position outside the series, hides the tooltip.
                             const int index = int(std::lround(point.x()));
                             if (!entered || index < 0 || index >= points.points.size()) {
                                 QToolTip::hideText();
                                 return;
                             }
                             QToolTip::showText(QCursor::pos(), chartPointTip(points, index));
                         });
        chart->addSeries(line);
        line->attachAxis(bottom);
        line->attachAxis(left);
    }
    const ChartSeries& labels = *std::max_element(data.series.begin(), data.series.end(),
                                                  [](const ChartSeries& a, const ChartSeries& b) {
                                                      return a.points.size() < b.points.size();
                                                  });
    const qsizetype longest = labels.points.size();
    // Example: 100 points give step (100 + 11) / 12 = 9, so labels stand at 0, 9, …, 99, which is
    // 12 labels.
    const int step = std::max<int>(1, int((longest + kMostLabels - 1) / kMostLabels));
    for (int p = 0; p < labels.points.size(); p += step)
        bottom->append(labels.points[p].label, p);
    // The max keeps the range from being empty when the longest series has one point or none: it
    // becomes 0..1.
    bottom->setRange(0, std::max<double>(1, double(longest - 1)));
    // Flat or missing values would give a zero-height axis, so the range is widened by 1 each way:
    // all values 5 give 4..6.
    if (!any || low == high) {
        low -= 1;
        high += 1;
    }
    left->setRange(low, high);
    left->applyNiceNumbers();
    // Runs after applyNiceNumbers because it may replace the range and tick count chosen there.
    limitDecimals(left, chartDecimals(data));
    return true;
}

} // namespace kelvo
