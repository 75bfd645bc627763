#pragma once

#include <QWidget>

namespace kelvo {

// The daily report of R2K meters.
class TdtPreviewR2K : public QWidget {
    Q_OBJECT
public:
    explicit TdtPreviewR2K(QWidget* parent = nullptr);
};

extern TdtPreviewR2K* dtPreviewR2K;

} // namespace kelvo
