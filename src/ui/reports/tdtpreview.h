#pragma once

#include <QWidget>

namespace kelvo {

// The daily report of R1K meters.
class TdtPreview : public QWidget {
    Q_OBJECT
public:
    explicit TdtPreview(QWidget* parent = nullptr);
};

extern TdtPreview* dtPreview;

} // namespace kelvo
