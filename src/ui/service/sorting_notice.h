#pragma once

#include <QWidget>

class QLabel;

namespace kelvo {

// The notice shown while a freshly read archive is sorted.
class SortingNotice : public QWidget {
    Q_OBJECT
public:
    explicit SortingNotice(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace kelvo
