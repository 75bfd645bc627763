#include "about_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

#include "common/program_version.h"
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

    // The picture is the same for every release; the version is told under its last line.
    auto* version = new QLabel(QStringLiteral("версия ") + programVersion(), picture_);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: #bcd9e8; font-size: 8pt;"));
    version->setGeometry(3, image.height() - 15, image.width() - 6, 11);
    // A click on the text is a click on the picture.
    version->setAttribute(Qt::WA_TransparentForMouseEvents);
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
