#pragma once

#include <QDialog>

namespace kelvo {

// The device description dialog.
class TdevDescr : public QDialog {
    Q_OBJECT
public:
    explicit TdevDescr(QWidget* parent = nullptr);
};

extern TdevDescr* devDescr;

} // namespace kelvo
