#pragma once

#include <QDialog>

namespace kelvo {

// The current readings window.
class TcfVals : public QDialog {
    Q_OBJECT
public:
    explicit TcfVals(QWidget* parent = nullptr);
};

extern TcfVals* cfVals;

} // namespace kelvo
