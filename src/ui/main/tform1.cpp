#include "tform1.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "common/read_time.h"
#include "link/request_runner.h"
#include "dialogs/tdcon.h"
#include "dialogs/taboutform.h"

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
    connectCommands();
    connectStorageCommands();
    meterHeader.readTime = dateTimeToReadTime(QDateTime::currentDateTime());
    setWindowState(Qt::WindowMaximized);
    startStorage();
    setWindowTitle(QStringLiteral("Velmor V9.00.01 "));
}

TForm1::~TForm1() {
    // A request still running would hand its result to a window that is gone.
    if (runner_)
        runner_->stopAndWait();
}

RequestRunner& TForm1::runner() {
    if (!runner_)
        runner_ = std::make_unique<RequestRunner>(*DCon->link());
    return *runner_;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (runner_ && runner_->isRunning())
        runner_->stopAndWait();
    QMainWindow::closeEvent(event);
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
