// The main window's port selection: both port menus, their probe, the device search, and the
// copies of the table.
#include "tform1.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>

#include "link/meter_link.h"
#include "link/port_names.h"
#include "link/port_probe.h"
#include "protocol/device_search.h"
#include "dialogs.h"
#include "table/table_copy.h"
#include "views/tdf.h"

namespace kelvo {

// Returns the two items of one port, the menu-bar item first and the popup item second, so port 3
// gives {COM32, COM31}. A port outside 1 to 4 gives two null pointers, as QList::value returns a
// default for a bad index.
QList<QAction*> TForm1::portItems(int port) const {
    const QList<QAction*> menuItems{COM12, COM22, COM32, COM42};
    const QList<QAction*> popupItems{COM11, COM21, COM31, COM41};
    return {menuItems.value(port - 1), popupItems.value(port - 1)};
}

// Must run after createMenus and createToolBars, which create every action connected here. Each
// port lambda keeps its own copy of port.
void TForm1::connectPortCommands() {
    for (int port = 1; port <= 4; ++port) {
        for (QAction* item : portItems(port))
            connect(item, &QAction::triggered, this, [this, port] { selectPort(port); });
    }
    N2->setToolTipsVisible(true);
    comsel->setToolTipsVisible(true);
    // The probe runs each time a port menu is about to open, so its items show the state at that
    // moment.
    connect(N2, &QMenu::aboutToShow, this, &TForm1::N2Click);
    connect(comsel, &QMenu::aboutToShow, this, &TForm1::comselPopup);
    connect(csb, &QAction::triggered, this, &TForm1::csbClick);
    connect(N17, &QAction::triggered, this, &TForm1::N17Click);
    connect(ToolButton8, &QAction::triggered, this, &TForm1::ToolButton8Click);
    connect(ToolButton9, &QAction::triggered, this, &TForm1::ToolButton9Click);
}

// Checks only the two items of port and unchecks the rest; port 0 unchecks every item.
void TForm1::markPort(int port) {
    for (int n = 1; n <= 4; ++n) {
        for (QAction* item : portItems(n))
            item->setChecked(n == port);
    }
}

void TForm1::selectPort(int port) {
    // Ports are matched to names by position: port 2 takes the second name of comPortNames.
    PortName = comPortNames().value(port - 1);
    markPort(port);
}

// menuColumn picks which copy is refreshed, 0 for the menu-bar items and 1 for the popup's, so
// only the menu that is opening gets probed.
void TForm1::probePorts(int menuColumn) {
    // A missing port is shown disabled with its reason; a message box for every missing port
    // each time a menu opens would only be in the way.
    for (int port = 1; port <= 4; ++port) {
        const PortProbe probe = probePort(comPortNames().value(port - 1));
        QAction* item = portItems(port).value(menuColumn);
        item->setEnabled(probe.available);
        item->setToolTip(probe.available ? item->text() : probe.reason);
    }
}

void TForm1::N2Click() {
    probePorts(0);
}

void TForm1::comselPopup() {
    probePorts(1);
}

// The popup opens 50 pixels below the button's corner, offset from the window's top-left. A window
// at (100, 200) with the button at (300, 5) gives (400, 255). With no button widget the corner is
// (0, 0).
void TForm1::csbClick() {
    const QWidget* button = tb1->widgetForAction(csb);
    const QPoint corner = button ? button->mapTo(this, QPoint(0, 0)) : QPoint();
    comsel->popup(geometry().topLeft() + corner + QPoint(0, 50));
}

void TForm1::N17Click() {
    // The worker step and the finishing step share the result. Passing quiet keeps the connection
    // dialog hidden, and the status line shows the caption until the search ends.
    auto result = std::make_shared<SearchResult>();
    setStatusText(kSearchCaption);
    startRequest([result](MeterLink& link) { *result = searchMeter(link, comPortNames()); },
                 [this, result] {
                     setStatusText(QString());
                     if (result->portNumber > 0) {
                         selectPort(result->portNumber);
                         showMessage(nullptr, searchFoundMessage(result->portNumber),
                                     kSearchCaption, QMessageBox::Warning);
                         return;
                     }
                     // Every port was tried in turn; the last name tried stays.
                     PortName = comPortNames().last();
                     // markPort(0) unchecks every port item in both menus, so no item matches
                     // PortName.
                     markPort(0);
                     showMessage(nullptr, kSearchNotFound, kSearchCaption, QMessageBox::Warning);
                 },
                 true);
}

void TForm1::ToolButton8Click() {
    QApplication::clipboard()->setText(
        pageCopyText(DF->gridRows(), RefCombo->currentIndex(), DSel->currentText()));
    showMessage(this, kCopiedMessage, QString());
}

void TForm1::ToolButton9Click() {
    QApplication::clipboard()->setText(
        allRecordsCopyText(records, meterHeader.variantCode, RefCombo->currentIndex()));
    showMessage(this, kCopiedMessage, QString());
}

} // namespace kelvo
