#include "about_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "window_placement.h"

namespace kelvo {

AboutBox::AboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("aboutForm"));
    setFixedSize(258, 283);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    setPalette(silver);
    setAutoFillBackground(true);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Image1"));
    const QPixmap image(QStringLiteral(":/kelvo/about.svg"));
    picture_->setPixmap(image);
    picture_->setGeometry(QRect(QPoint(0, 0), image.size()));
    picture_->installEventFilter(this);
}

void AboutBox::showAbout() {
    closesOnClick_ = true;
    exec();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picture_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && closesOnClick_)
        close();
    return QDialog::eventFilter(watched, event);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    // The box has no buttons: Escape does not close it, only a click or the system's close.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutBox::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}

} // namespace kelvo
