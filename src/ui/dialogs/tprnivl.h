#pragma once

#include <QDialog>

namespace kelvo {

// The print range dialog.
class TprnIvl : public QDialog {
    Q_OBJECT
public:
    explicit TprnIvl(QWidget* parent = nullptr);
};

extern TprnIvl* prnIvl;

} // namespace kelvo
