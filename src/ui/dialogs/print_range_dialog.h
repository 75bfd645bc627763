#pragma once

#include <QDialog>

namespace kelvo {

// The print range dialog.
class PrintRangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintRangeDialog(QWidget* parent = nullptr);
};

} // namespace kelvo
