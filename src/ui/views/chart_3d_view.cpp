#include "chart_3d_view.h"

#include <Q3DCamera>
#include <Q3DSurface>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSurface3DSeries>
#include <QSurfaceDataProxy>
#include <QVBoxLayout>
#include <QValue3DAxis>
#include <QtDataVisualization/qutils.h>

#include "charts/chart_drawing.h"
#include "views/label_axis_formatter.h"

namespace kelvo {
namespace {

// The view starts looking a little from above, at an elevation of 347 degrees.
constexpr float kElevation = 347.0f - 360.0f;
constexpr float kTurn = -30.0f;
// A right press and release closer than this is a click; farther, a drag that turned the view.
constexpr int kClickSlack = 4;

} // namespace

Chart3DView::Chart3DView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("graphWin3D"));
    // Without multisampling: Mesa's software renderer would keep four samples of every pixel,
    // tens of megabytes for a large window.
    const QSurfaceFormat format = qDefaultSurfaceFormat(false);
    surface_ = new Q3DSurface(&format);
    // Shadows would draw grey ghosts of the ribbons on the floor, and cost a texture.
    surface_->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
    timeAxis_ = new LabelAxisFormatter;
    surface_->axisX()->setFormatter(timeAxis_);
    surface_->axisX()->setSubSegmentCount(1);
    surface_->axisZ()->setLabelFormat(QString());
    surface_->scene()->activeCamera()->setCameraPosition(kTurn, -kElevation);
    // The graph's own window takes the mouse: the right click is seen there.
    surface_->installEventFilter(this);
    QWidget* container = QWidget::createWindowContainer(surface_, this);
    container->setMinimumSize(200, 150);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("graphTitle3D"));
    title_->setAlignment(Qt::AlignHCenter);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    legend_ = new QLabel(this);
    legend_->setObjectName(QStringLiteral("graphLegend3D"));
    legend_->setTextFormat(Qt::RichText);
    auto* plot = new QVBoxLayout;
    plot->addWidget(title_);
    plot->addWidget(container, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(plot, 1);
    layout->addWidget(legend_);
}

void Chart3DView::showChart(const ChartData& data, const QString& day) {
    for (QSurface3DSeries* old : surface_->seriesList()) {
        surface_->removeSeries(old);
        delete old;
    }
    title_->setText(data.title);
    QStringList names;
    QStringList labels;
    for (int i = 0; i < data.series.size(); ++i) {
        const ChartSeries& series = data.series[i];
        if (series.points.size() > labels.size()) {
            labels.clear();
            for (const ChartPoint& point : series.points)
                labels << point.label;
        }
        auto* rows = new QSurfaceDataArray;
        for (const QList<RibbonPoint>& ribbon : ribbonRows(series, i)) {
            auto* row = new QSurfaceDataRow;
            for (const RibbonPoint& point : ribbon)
                *row << QSurfaceDataItem(QVector3D(float(point.x), float(point.y), float(point.z)));
            *rows << row;
        }
        auto* surfaceSeries = new QSurface3DSeries;
        surfaceSeries->setName(series.name);
        surfaceSeries->setDrawMode(QSurface3DSeries::DrawSurface);
        surfaceSeries->setFlatShadingEnabled(true);
        surfaceSeries->setBaseColor(chartSeriesColour(i));
        surfaceSeries->dataProxy()->resetArray(rows);
        surface_->addSeries(surfaceSeries);
        names << QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2")
                     .arg(chartSeriesColour(i).name(), series.name.toHtmlEscaped());
    }
    const LabelAxisLayout layout = labelAxisLayout(labels.size());
    timeAxis_->setLabels(labels);
    surface_->axisX()->setSegmentCount(layout.segments);
    surface_->axisX()->setRange(0, layout.segments * layout.step);
    // Hours alone do not say which day: the axis title does.
    surface_->axisX()->setTitle(day);
    surface_->axisX()->setTitleVisible(!day.isEmpty());
    surface_->axisY()->setLabelFormat(QStringLiteral("%.%1f").arg(chartDecimals(data)));
    legend_->setText(names.join(QStringLiteral("<br>")));
}

QImage Chart3DView::picture(const QSize& size) const {
    return surface_->renderToImage(0, size);
}

bool Chart3DView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == surface_ && (event->type() == QEvent::MouseButtonPress ||
                                event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            const QPoint at = mouse->globalPosition().toPoint();
            if (event->type() == QEvent::MouseButtonPress)
                rightPress_ = at;
            else if ((at - rightPress_).manhattanLength() < kClickSlack)
                emit menuRequested(at);
        }
    }
    // The graph still gets the event: a right drag turns the view.
    return QWidget::eventFilter(watched, event);
}

} // namespace kelvo
