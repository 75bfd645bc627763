#pragma once

#include <QDialog>

namespace kelvo {

// The memory card manager.
class CardManagerDialog : public QDialog {
    Q_OBJECT
public:
    explicit CardManagerDialog(QWidget* parent = nullptr);
};

} // namespace kelvo
