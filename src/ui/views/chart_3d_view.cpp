#include "chart_3d_view.h"

#include <Q3DCamera>
#include <Q3DSurface>
#include <QHBoxLayout>
#include <QLabel>
#include <QSurface3DSeries>
#include <QSurfaceDataProxy>
#include <QValue3DAxis>

#include "charts/chart_drawing.h"

namespace kelvo {
namespace {

// The view starts looking a little from above, at the Part's elevation of 347 degrees.
constexpr float kElevation = 347.0f - 360.0f;
constexpr float kTurn = -30.0f;

} // namespace

Chart3DView::Chart3DView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("graphWin3D"));
    surface_ = new Q3DSurface;
    // Shadows would draw grey ghosts of the ribbons on the floor.
    surface_->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
    surface_->axisX()->setTitle(QString());
    surface_->axisZ()->setLabelFormat(QString());
    surface_->scene()->activeCamera()->setCameraPosition(kTurn, -kElevation);
    QWidget* container = QWidget::createWindowContainer(surface_, this);
    container->setMinimumSize(200, 150);
    legend_ = new QLabel(this);
    legend_->setObjectName(QStringLiteral("graphLegend3D"));
    legend_->setTextFormat(Qt::RichText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(container, 1);
    layout->addWidget(legend_);
}

void Chart3DView::showChart(const ChartData& data) {
    for (QSurface3DSeries* old : surface_->seriesList()) {
        surface_->removeSeries(old);
        delete old;
    }
    surface_->setTitle(data.title);
    QStringList names;
    for (int i = 0; i < data.series.size(); ++i) {
        const ChartSeries& series = data.series[i];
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
    legend_->setText(names.join(QStringLiteral("<br>")));
}

} // namespace kelvo
