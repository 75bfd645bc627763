#pragma once

#include <QPoint>
#include <QWidget>

#include "chart/chart_series.h"

class QLabel;
class Q3DSurface;

namespace kelvo {

class LabelAxisFormatter;

// The chart in 3D: each series a ribbon at its own depth, in the series' colour, rotatable with
// the mouse; the kind's title above it, the rows' labels along its time axis and a legend
// beside it naming the series as the 2D chart does.
class Chart3DView : public QWidget {
    Q_OBJECT
public:
    explicit Chart3DView(QWidget* parent = nullptr);

    // `day` is the date of an hourly page, whose labels are hours; empty for days.
    void showChart(const ChartData& data, const QString& day = QString());
    Q3DSurface* surface() const { return surface_; }
    // The view as a picture of `size`, drawn afresh.
    QImage picture(const QSize& size) const;

signals:
    // A right click (not a drag, which turns the view) anywhere on the view; global position.
    void menuRequested(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Q3DSurface* surface_;
    LabelAxisFormatter* timeAxis_;
    QLabel* title_;
    QLabel* legend_;
    QPoint rightPress_;
};

} // namespace kelvo
