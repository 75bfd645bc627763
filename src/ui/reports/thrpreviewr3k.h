#pragma once

#include <QWidget>

namespace kelvo {

// The hourly report of R3K meters.
class ThrPreviewR3K : public QWidget {
    Q_OBJECT
public:
    explicit ThrPreviewR3K(QWidget* parent = nullptr);
};

extern ThrPreviewR3K* hrPreviewR3K;

} // namespace kelvo
