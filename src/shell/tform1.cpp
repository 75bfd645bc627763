#include "tform1.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "link/tdcon.h"
#include "shell/taboutform.h"

namespace kelvo {

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    createMenus();
    createToolBars();
    createBands();
    createStatusBar();
    setWindowState(Qt::WindowMaximized);
    setWindowTitle(QStringLiteral("Velmor V9.00.01 "));
}

void TForm1::setStatusText(const QString& text) {
    statusLine_->setText(text);
}

QString TForm1::statusText() const {
    return statusLine_->text();
}

bool TForm1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(event);
}

void TForm1::FormActivate() {
    // The transfer runs on its own thread: hiding the dialog now would take away the only
    // "Отмена" of a request that may last minutes.
    if (DCon && !requestRunning_)
        DCon->hide();
}

void TForm1::abfClick() {
    aboutForm->aboutMode = true;
    aboutForm->exec();
}

void TForm1::N6Click() {
    close();
}

} // namespace kelvo
