/*
 * Builds the program's frame around the session and connects it to the other program windows once
 * they exist. The constructor creates the menus, tool bars, bands and status bar before any
 * connect step, because those steps wire up the actions, selectors and bands the create steps
 * make. setWindows is called once and links the settings, collection and table windows to the
 * session and to the two bands. Closing goes through three checks in turn: a running collection,
 * then confirmClose, then stopping any meter request still under way.
 */
#include "main_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>

#include "collect/collect_window.h"
#include "dialogs/about_box.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/transfer_dialog.h"
#include "help/user_guide_window.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "main/archive_tree_band.h"
#include "main/database_band.h"
#include "session/archive_session.h"
#include "views/archive_table_window.h"

namespace kelvo {

MainWindow::MainWindow(ArchiveSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session) {
    setObjectName(QStringLiteral("Form1"));
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea_);
    // The create steps fill the members that every connect step after them uses.
    createMenus();
    createToolBars();
    createBands();
    createStatusBar();
    connectCommands();
    connectStorageCommands();
    connectPrintCommands();
    connectDatabaseTab();
    setWindowState(Qt::WindowMaximized);
    startStorage();
    setWindowTitle(QStringLiteral("Velmor V9.00.01 "));
}

MainWindow::~MainWindow() {
    // A request still running would hand its result to a window that is gone.
    session_.runner().stopAndWait();
}

void MainWindow::setWindows(const ProgramWindows& windows) {
    windows_ = windows;
    archiveTree_->setDescriptionDialog(windows_.meterDescription);
    // Operations on the tree's nodes name files of the data folder: a new folder needs a new
    // tree at once, which the session's change brings.
    connect(windows_.settings, &SettingsDialog::dataFolderChosen, this,
            [this](const QString& path) { session_.setDataFolder(DataFolder(path)); });
    connect(windows_.settings, &SettingsDialog::portsChosen, this,
            [this](const PortTable& ports) { session_.setPorts(ports); });
    connect(windows_.settings, &SettingsDialog::databaseChosen, this,
            [this](const QString& setting) {
                session_.setDatabaseSetting(setting);
                // Comes after the setting changes, because the tab reads the database named in the
                // session's settings.
                databaseTab_->rebuild();
            });
    // A collection saves into the data folder and the database behind the session's back.
    connect(windows_.collect, &CollectWindow::runFinished, this, [this] {
        archiveTree_->rebuild();
        databaseTab_->rebuild();
    });
    connect(windows_.archiveTable, &ArchiveTableWindow::continuityDetailsRequested, this,
            &MainWindow::showFindings);
    // The collection window emits this once it stops after a close was put off. The window closes
    // only if that close was asked for here.
    connect(windows_.collect, &CollectWindow::stoppedForClose, this, [this] {
        if (closeAfterCollect_)
            close();
    });
}

void MainWindow::showCollectWindow() {
    windows_.collect->show();
    windows_.collect->raise();
    windows_.collect->activateWindow();
}

void MainWindow::placeDataWindow(QWidget* dataWindow) {
    QMdiSubWindow* frame = mdiArea_->addSubWindow(
        dataWindow, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    frame->setWindowState(Qt::WindowMaximized);
}

bool MainWindow::requestRunning() const {
    return session_.requestRunning();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A running collection takes priority. The close is put off, and closingWhenStopped tells
    // whether it should happen once the collection has stopped.
    if (windows_.collect && !windows_.collect->mayClose()) {
        closeAfterCollect_ = windows_.collect->closingWhenStopped();
        event->ignore();
        return;
    }
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    // Runs only after the user has agreed to close, so a cancelled close leaves the request
    // running.
    if (session_.requestRunning())
        session_.runner().stopAndWait();
    QMainWindow::closeEvent(event);
}

void MainWindow::setStatusText(const QString& text) {
    statusLine_->setText(text);
}

QString MainWindow::statusText() const {
    return statusLine_->text();
}

bool MainWindow::event(QEvent* event) {
    // Reactivating the main window hides a transfer dialog that is left over from a finished
    // request.
    if (event->type() == QEvent::WindowActivate)
        hideIdleTransferDialog();
    return QMainWindow::event(event);
}

void MainWindow::hideIdleTransferDialog() {
    // The transfer runs on its own thread: hiding the dialog now would take away the only
    // "Отмена" of a request that may last minutes.
    if (windows_.transfer && !session_.requestRunning())
        windows_.transfer->hide();
}

void MainWindow::showUserGuide() {
    windows_.userGuide->show();
    windows_.userGuide->raise();
    windows_.userGuide->activateWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Makes the label act like a link to the user guide. The event still goes on to the base
    // class.
    if (watched == webLabel_ && event->type() == QEvent::MouseButtonRelease)
        userGuideAction_->trigger();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showAboutBox() {
    windows_.aboutBox->showAbout();
}

} // namespace kelvo
