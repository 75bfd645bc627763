#pragma once

#include <QDialog>

class QLabel;

namespace kelvo {

// The about box: a picture without a frame; in about mode a click on it closes the box.
class TaboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TaboutForm(QWidget* parent = nullptr);

    QLabel* Image1;
    bool aboutMode = false;

    void Image1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

extern TaboutForm* aboutForm;

} // namespace kelvo
