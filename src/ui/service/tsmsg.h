#pragma once

#include <QWidget>

class QLabel;

namespace kelvo {

// The notice shown while a freshly read archive is sorted.
class TsMsg : public QWidget {
    Q_OBJECT
public:
    explicit TsMsg(QWidget* parent = nullptr);

    QLabel* lbl;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

extern TsMsg* sMsg;

} // namespace kelvo
