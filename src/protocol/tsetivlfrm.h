#pragma once

#include <QDialog>

namespace kelvo {

// The date interval dialog of the daily archive request.
class TsetIvlFrm : public QDialog {
    Q_OBJECT
public:
    explicit TsetIvlFrm(QWidget* parent = nullptr);
};

extern TsetIvlFrm* setIvlFrm;

} // namespace kelvo
