#pragma once

#include <QDialog>

class QLabel;

namespace kelvo {

// The about box: a picture without a frame. Opened as the about box, a click on the picture
// closes it; shown any other way, it ignores clicks.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    // Shows the box modally until a click on its picture (or the system's close).
    void showAbout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* picture_;
    bool closesOnClick_ = false;
};

} // namespace kelvo
