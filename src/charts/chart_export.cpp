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

} // namespace

void paintChart(const ChartData& data, QPainter& painter, const QRectF& target,
                const QSizeF& size) {
    QGraphicsScene scene;
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    scene.addItem(chart);
    drawChart(chart, data);
    chart->resize(size);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, scene.sceneRect());
}

void paintChartOnPage(const ChartData& data, QPainter& painter) {
    const QRectF page = painter.viewport();
    const double width = kImageSize.width();
    paintChart(data, painter, page, QSizeF(width, width * page.height() / page.width()));
}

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
        paintChart(data, painter, QRectF(QPointF(0, 0), kImageSize), kImageSize);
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
        paintChart(data, painter, QRectF(QPointF(0, 0), kImageSize), kImageSize);
        break;
    }
    case ChartFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        pdf.setTitle(data.title);
        QPainter painter(&pdf);
        paintChartOnPage(data, painter);
        break;
    }
    }
    const WriteResult written = writeFileSafely(path, bytes, WriteMode::Replace);
    error = written.cause;
    return written.ok;
}

} // namespace kelvo
