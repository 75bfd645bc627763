#pragma once

#include <QDialog>

class QLabel;

namespace kelvo {

// The about box: a picture without a frame; in about mode a click on it closes the box.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    QLabel* picture;
    bool aboutMode = false;

    void pictureClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace kelvo
