#pragma once

#include <QWidget>

namespace kelvo {

// The daily report of R3K meters.
class TdtPreviewR3K : public QWidget {
    Q_OBJECT
public:
    explicit TdtPreviewR3K(QWidget* parent = nullptr);
};

extern TdtPreviewR3K* dtPreviewR3K;

} // namespace kelvo
