#pragma once

#include <QWidget>

#include "chart/chart_series.h"

class QLabel;
class Q3DSurface;

namespace kelvo {

// The chart in 3D: each series a ribbon at its own depth, in the series' colour, rotatable with
// the mouse; a legend beside it names the series as the 2D chart does.
class Chart3DView : public QWidget {
    Q_OBJECT
public:
    explicit Chart3DView(QWidget* parent = nullptr);

    void showChart(const ChartData& data);
    Q3DSurface* surface() const { return surface_; }

private:
    Q3DSurface* surface_;
    QLabel* legend_;
};

} // namespace kelvo
