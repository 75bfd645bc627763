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

// A page is laid out at the width of a screen picture, so that texts keep their proportions.
QSizeF pageLayoutSize(const QRectF& page) {
    const double width = kImageSize.width();
    return {width, width * page.height() / page.width()};
}

} // namespace

bool paintChart(const ChartData& data, QPainter& painter, const QRectF& target, const QSizeF& size,
                const std::function<bool()>& stopRequested) {
    QGraphicsScene scene;
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    scene.addItem(chart);
    if (!drawChart(chart, data, stopRequested))
        return false;
    chart->resize(size);
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, scene.sceneRect());
    return true;
}

void paintChartOnPage(const ChartData& data, QPainter& painter) {
    const QRectF page = painter.viewport();
    paintChart(data, painter, page, pageLayoutSize(page));
}

bool writeChartImage(const ChartData& data, ChartFormat format, const QString& path, QString& error,
                     const std::function<bool()>& stopRequested) {
    bool painted = true;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    switch (format) {
    case ChartFormat::Png: {
        QImage image(kImageSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painted =
            paintChart(data, painter, QRectF(QPointF(0, 0), kImageSize), kImageSize, stopRequested);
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
        painted =
            paintChart(data, painter, QRectF(QPointF(0, 0), kImageSize), kImageSize, stopRequested);
        break;
    }
    case ChartFormat::Pdf: {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        pdf.setTitle(data.title);
        QPainter painter(&pdf);
        const QRectF page = painter.viewport();
        painted = paintChart(data, painter, page, pageLayoutSize(page), stopRequested);
        break;
    }
    }
    // Stopped before the picture was whole: the file stays as it was.
    if (!painted || (stopRequested && stopRequested())) {
        error.clear();
        return false;
    }
    const WriteResult written = writeOutputFile(path, bytes);
    error = written.cause;
    return written.ok;
}

} // namespace kelvo
