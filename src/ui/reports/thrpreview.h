#pragma once

#include <QWidget>

namespace kelvo {

// The hourly report of R1K and R2K meters.
class ThrPreview : public QWidget {
    Q_OBJECT
public:
    explicit ThrPreview(QWidget* parent = nullptr);
};

extern ThrPreview* hrPreview;

} // namespace kelvo
