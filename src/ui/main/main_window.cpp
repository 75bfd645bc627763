#include "main_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "common/read_time.h"
#include "dialogs/about_box.h"
#include "dialogs/transfer_dialog.h"
#include "link/meter_link.h"
#include "link/request_runner.h"

namespace kelvo {

MainWindow::MainWindow(MeterLink& link, QWidget* parent)
    : QMainWindow(parent), runner_(std::make_unique<RequestRunner>(link)) {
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

MainWindow::~MainWindow() {
    // A request still running would hand its result to a window that is gone.
    runner_->stopAndWait();
}

RequestRunner& MainWindow::runner() {
    return *runner_;
}

void MainWindow::setRequestRunning(bool running) {
    requestRunning_ = running;
    if (windows_.transfer)
        windows_.transfer->setRequestRunning(running);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    if (runner_->isRunning())
        runner_->stopAndWait();
    QMainWindow::closeEvent(event);
}

void MainWindow::setStatusText(const QString& text) {
    statusLine_->setText(text);
}

QString MainWindow::statusText() const {
    return statusLine_->text();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        hideIdleTransferDialog();
    return QMainWindow::event(event);
}

void MainWindow::hideIdleTransferDialog() {
    // The transfer runs on its own thread: hiding the dialog now would take away the only
    // "Отмена" of a request that may last minutes.
    if (windows_.transfer && !requestRunning_)
        windows_.transfer->hide();
}

void MainWindow::showAboutBox() {
    windows_.aboutBox->aboutMode = true;
    windows_.aboutBox->exec();
}

} // namespace kelvo
