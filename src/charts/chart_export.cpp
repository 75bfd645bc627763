#include "chart_export.h"

#include <QBuffer>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "chart_drawing.h"
#include "storage/safe_write.h"

namespace kelvo {
namespace {

constexpr QSize kImageSize(1200, 800);

// The chart on a scene of its own, laid out at `size`.
void renderChart(const ChartData& data, const QSizeF& size, QPainter& painter,
                 const QRectF& target) {
    QGraphicsScene scene;
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    scene.addItem(chart);
    drawChart(chart, data);
    chart->resize(size);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, scene.sceneRect());
}

} // namespace

bool writeChartImage(const ChartData& data, ChartFormat format, const QString& path,
                     QString& error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case ChartFormat::Png: {
        QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderChart(data, kImageSize, painter, QRectF(QPointF(0, 0), kImageSize));
        painter.end();
        image.save(&buffer, "PNG");
        break;
    }
    case ChartFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(kImageSize);
        svg.setViewBox(QRect(QPoint(0, 0), kImageSize));
        svg.setTitle(data.title);
        QPainter painter(&svg);
        renderChart(data, kImageSize, painter, QRectF(QPointF(0, 0), kImageSize));
        break;
    }
    case ChartFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        pdf.setTitle(data.title);
        QPainter painter(&pdf);
        const QRectF page = painter.viewport();
        // Laid out at screen size, then scaled onto the page, so texts keep their proportions.
        renderChart(data, QSizeF(1200, 1200 * page.height() / page.width()), painter, page);
        break;
    }
    }
    const WriteResult written = writeFileSafely(path, bytes, WriteMode::Replace);
    error = written.cause;
    return written.ok;
}

} // namespace kelvo
