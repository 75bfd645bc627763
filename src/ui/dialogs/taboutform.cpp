/*
 * Builds a frameless, always-on-top about box that shows one picture on a silver background and
 * centres itself each time it is shown. An event filter catches a left-button release on the
 * picture, and that click closes the box only while aboutMode is set; Escape is swallowed.
 */
#include "taboutform.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "window_placement.h"

namespace kelvo {

TaboutForm* aboutForm = nullptr;

TaboutForm::TaboutForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("aboutForm"));
    setFixedSize(258, 283);
    QPalette silver = palette();
    silver.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    setPalette(silver);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    const QPixmap picture(QStringLiteral(":/kelvo/about.svg"));
    Image1->setPixmap(picture);
    // The label is placed at the corner and takes the picture's own size, while the dialog keeps
    // its fixed size.
    Image1->setGeometry(QRect(QPoint(0, 0), picture.size()));
    Image1->installEventFilter(this);
}

void TaboutForm::Image1Click() {
    if (aboutMode)
        close();
}

bool TaboutForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Image1Click();
    // The event is passed on and never consumed, so the label still gets its normal handling after
    // the click.
    return QDialog::eventFilter(watched, event);
}

void TaboutForm::keyPressEvent(QKeyEvent* event) {
    // The box has no buttons: Escape does not close it, only a click or the system's close.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TaboutForm::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}

} // namespace kelvo
