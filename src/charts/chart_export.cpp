/*
 * Paints a chart, or a finished picture, under an optional heading into any QPainter, and writes
 * either as PNG, SVG or PDF. Painting happens in layout coordinates that are then scaled onto the
 * target, so a PDF page is laid out as if it were 1200 pixels wide. paintChart builds a throwaway
 * scene and QChart through drawChart. writeImage renders the chosen format into memory and writes
 * the file only when the painting was not stopped. Chart and picture both reach writeImage as a
 * Painting callable.
 */
#include "chart_export.h"

#include <functional>

#include <QBuffer>
#include <QChart>
#include <QFont>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "chart_drawing.h"
#include "messages/status_messages.h"
#include "storage/safe_write.h"

namespace kelvo {
namespace {

constexpr QSize kImageSize(1200, 800);
constexpr int kHeadingPixels = 17;
constexpr double kHeadingMargin = 8;

// A page is laid out at the width of a screen picture, so that texts keep their proportions.
QSizeF pageLayout(const QRectF& page) {
    const double width = kImageSize.width();
    // Keeps the page's aspect ratio. Example: the 277 x 190 mm printable area of writeImage's A4
    // landscape page gives a layout of about 1200 x 823.
    return QSizeF(width, width * page.height() / page.width());
}

// Draws the heading across the top of a layout `width` wide; gives the height it took.
double paintHeading(QPainter& painter, const QString& heading, double width) {
    if (heading.isEmpty())
        return 0;
    QFont font = painter.font();
    font.setPixelSize(kHeadingPixels);
    font.setBold(true);
    painter.setFont(font);
    // The height of 1000 is only room to wrap in; boundingRect finds the real height.
    const QRectF room(kHeadingMargin, kHeadingMargin, width - 2 * kHeadingMargin, 1000);
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRectF taken = painter.boundingRect(room, flags, heading);
    painter.drawText(QRectF(room.topLeft(), QSizeF(room.width(), taken.height())), flags, heading);
    // The text runs from kHeadingMargin down to kHeadingMargin plus its height, so the value
    // returned is where the heading ends. An empty heading returns 0, and the chart gets the whole
    // height.
    return taken.height() + kHeadingMargin;
}

} // namespace

bool paintChart(const ChartData& data, QPainter& painter, const QRectF& target, const QSizeF& size,
                const std::function<bool()>& stopRequested) {
    // Laid out at `size`, then scaled into the target: heading and chart keep their proportions.
    painter.save();
    painter.translate(target.topLeft());
    // Example: a 600 x 400 target with a 1200 x 800 layout scales by 0.5 each way.
    painter.scale(target.width() / size.width(), target.height() / size.height());
    const double top = paintHeading(painter, data.heading, size.width());
    // addItem gives the chart to the scene, which deletes it when the scene goes at the end of
    // this function.
    QGraphicsScene scene;
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    scene.addItem(chart);
    if (!drawChart(chart, data, stopRequested)) {
        // Restored before the early return as well, so the caller's painter gets its transform
        // back.
        painter.restore();
        return false;
    }
    // The heading begins with the title: once is enough.
    if (!data.heading.isEmpty())
        chart->setTitle(QString());
    const QSizeF chartSize(size.width(), size.height() - top);
    chart->resize(chartSize);
    scene.setSceneRect(QRectF(QPointF(0, 0), chartSize));
    // Drawn at y = top in layout coordinates; the scale set above maps it into the target.
    scene.render(&painter, QRectF(QPointF(0, top), chartSize), scene.sceneRect());
    painter.restore();
    return true;
}

void paintChartOnPage(const ChartData& data, QPainter& painter) {
    // Cannot be stopped, and the result is not used.
    paintChart(data, painter, painter.viewport(), pageLayout(painter.viewport()));
}

void paintChartPicture(const QImage& picture, const QString& heading, QPainter& painter,
                       const QRectF& target, const QSizeF& size) {
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    const double top = paintHeading(painter, heading, size.width());
    // As wide as the room allows, unless that would run off its foot.
    const QSizeF placed =
        QSizeF(picture.size()).scaled(size.width(), size.height() - top, Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((size.width() - placed.width()) / 2, top), placed), picture);
    painter.restore();
}

void paintChartPictureOnPage(const QImage& picture, const QString& heading, QPainter& painter) {
    paintChartPicture(picture, heading, painter, painter.viewport(),
                      pageLayout(painter.viewport()));
}

QSize chartPictureSize() {
    return kImageSize;
}

namespace {

// Paints into the painter's target at a layout size; false when it was stopped before the
// picture was whole.
using Painting = std::function<bool(QPainter&, const QRectF&, const QSizeF&)>;

bool writeImage(const Painting& paint, const QString& title, ChartFormat format,
                const QString& path, QString& error) {
    bool painted = true;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG and SVG are painted over the full 1200 x 800; the PDF uses its page viewport instead.
    const QRectF whole(QPointF(0, 0), kImageSize);
    switch (format) {
    case ChartFormat::Png: {
        QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painted = paint(painter, whole, kImageSize);
        // Painting ends before the image is encoded, so the PNG holds the finished picture.
        painter.end();
        image.save(&buffer, "PNG");
        break;
    }
    case ChartFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(kImageSize);
        svg.setViewBox(QRect(QPoint(0, 0), kImageSize));
        svg.setTitle(title);
        QPainter painter(&svg);
        // The SVG painter, like the PDF one, ends when its case block closes. That finishes the
        // output into `bytes` before it is written below.
        painted = paint(painter, whole, kImageSize);
        break;
    }
    case ChartFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        pdf.setTitle(title);
        QPainter painter(&pdf);
        painted = paint(painter, painter.viewport(), pageLayout(painter.viewport()));
        break;
    }
    }
    // Stopped before the picture was whole: the file stays as it was.
    if (!painted) {
        // An empty cause lets the caller tell a stop from a failure to write.
        error.clear();
        return false;
    }
    // The only step that touches `path`, and it is reached only with a whole picture.
    const Status written = writeOutputFile(path, bytes);
    error = statusCause(written);
    return written.ok();
}

} // namespace

bool writeChartImage(const ChartData& data, ChartFormat format, const QString& path, QString& error,
                     const std::function<bool()>& stopRequested) {
    const Painting paint = [&](QPainter& painter, const QRectF& target, const QSizeF& size) {
        return paintChart(data, painter, target, size, stopRequested) &&
               !(stopRequested && stopRequested());
    };
    // The heading, when present, titles the file; otherwise the chart's own title does.
    return writeImage(paint, data.heading.isEmpty() ? data.title : data.heading, format, path,
                      error);
}

bool writeChartPicture(const QImage& picture, const QString& heading, ChartFormat format,
                       const QString& path, QString& error) {
    return writeImage(
        [&](QPainter& painter, const QRectF& target, const QSizeF& size) {
            paintChartPicture(picture, heading, painter, target, size);
            // A picture has no series to stop between, so it always counts as whole.
            return true;
        },
        heading, format, path, error);
}

} // namespace kelvo
