// The main window's port selection: both port menus, their probe, the device search, and the
// copies of the table.
#include "main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>

#include "dialog_seam.h"
#include "link/meter_link.h"
#include "link/port_names.h"
#include "link/port_probe.h"
#include "protocol/device_search.h"
#include "session/archive_session.h"
#include "table/table_copy.h"
#include "views/archive_table_window.h"

namespace kelvo {

void MainWindow::connectPortCommands() {
    const QList<QAction*> ports = portActions->actions();
    for (int port = 1; port <= ports.size(); ++port)
        connect(ports[port - 1], &QAction::triggered, this, [this, port] { selectPort(port); });
    portMenu->setToolTipsVisible(true);
    portPopup->setToolTipsVisible(true);
    connect(portMenu, &QMenu::aboutToShow, this, &MainWindow::probePorts);
    connect(portPopup, &QMenu::aboutToShow, this, &MainWindow::probePorts);
    connect(choosePortAction, &QAction::triggered, this, &MainWindow::popUpPortMenu);
    connect(findMeterAction, &QAction::triggered, this, &MainWindow::findMeter);
    connect(copyPageAction, &QAction::triggered, this, &MainWindow::copyPage);
    connect(copyAllAction, &QAction::triggered, this, &MainWindow::copyAllRecords);
}

void MainWindow::markPort(int port) {
    const QList<QAction*> ports = portActions->actions();
    for (int n = 1; n <= ports.size(); ++n)
        ports[n - 1]->setChecked(n == port);
}

void MainWindow::selectPort(int port) {
    session_.setPortName(comPortNames().value(port - 1));
    markPort(port);
}

void MainWindow::probePorts() {
    // A missing port is shown disabled with its reason; a message box for every missing port
    // each time a menu opens would only be in the way.
    const QList<QAction*> ports = portActions->actions();
    for (int port = 1; port <= ports.size(); ++port) {
        const PortProbe probe = probePort(comPortNames().value(port - 1));
        ports[port - 1]->setEnabled(probe.available);
        ports[port - 1]->setToolTip(probe.available ? ports[port - 1]->text() : probe.reason);
    }
}

void MainWindow::popUpPortMenu() {
    const QWidget* button = mainToolBar->widgetForAction(choosePortAction);
    const QPoint corner = button ? button->mapTo(this, QPoint(0, 0)) : QPoint();
    portPopup->popup(geometry().topLeft() + corner + QPoint(0, 50));
}

void MainWindow::findMeter() {
    // The status line describes the table: the search only borrows it.
    const QString tableStatus = statusText();
    setStatusText(kSearchCaption);
    startRequest<SearchResult>([](MeterLink& link) { return searchMeter(link, comPortNames()); },
                               [this, tableStatus](SearchResult result) {
                                   setStatusText(tableStatus);
                                   // The ports that would not open, in the order they were tried,
                                   // then what the search found.
                                   for (const Status& port : result.unavailablePorts)
                                       showLinkFailure(port);
                                   if (result.portNumber > 0) {
                                       selectPort(result.portNumber);
                                       showMessage(this, searchFoundMessage(result.portNumber),
                                                   kSearchCaption, QMessageBox::Warning);
                                       return;
                                   }
                                   // Nothing found: the port the user chose stays chosen, so the
                                   // next read does not go to a port that merely came last in the
                                   // search.
                                   showMessage(this, kSearchNotFound, kSearchCaption,
                                               QMessageBox::Warning);
                               },
                               true);
}

void MainWindow::copyPage() {
    QApplication::clipboard()->setText(pageCopyText(windows_.archiveTable->gridRows(),
                                                    archiveKindCombo->currentIndex(),
                                                    dayCombo->currentText()));
    showMessage(this, kCopiedMessage, QString());
}

void MainWindow::copyAllRecords() {
    QApplication::clipboard()->setText(allRecordsCopyText(
        session_.records(), session_.header().variantCode, archiveKindCombo->currentIndex()));
    showMessage(this, kCopiedMessage, QString());
}

} // namespace kelvo
