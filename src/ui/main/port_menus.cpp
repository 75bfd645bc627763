#include "port_menus.h"

#include <QActionGroup>
#include <QMenu>

#include "link/port_names.h"
#include "link/port_probe.h"
#include "messages/status_messages.h"
#include "protocol/meter_line.h"
#include "session/archive_session.h"

namespace kelvo {

PortMenus::PortMenus(ArchiveSession& session, QWidget* owner)
    : QObject(owner), session_(session), portActions_(new QActionGroup(owner)),
      popup_(new QMenu(owner)),
      findMeterAction_(new QAction(QStringLiteral("Найти прибор"), owner)) {
    portActions_->setObjectName(QStringLiteral("portActions"));
    // Marking the port is the program's business: a search that finds nothing marks none.
    portActions_->setExclusive(false);
    const QStringList names = comPortNames();
    for (int port = 1; port <= names.size(); ++port) {
        QAction* action = portActions_->addAction(names[port - 1]);
        // The name of the item in the menu "Порт".
        action->setObjectName(names[port - 1] + QLatin1Char('2'));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, port] { selectPort(port); });
    }
    showPortName(session_.portName());
    findMeterAction_->setObjectName(QStringLiteral("N17"));
    findMeterAction_->setToolTip(findMeterAction_->text());
    popup_->setObjectName(QStringLiteral("comsel"));
    popup_->addActions(portActions_->actions());
    popup_->setToolTipsVisible(true);
    connect(popup_, &QMenu::aboutToShow, this, &PortMenus::probePorts);
    connect(&session_, &ArchiveSession::portNameChanged, this, &PortMenus::showPortName);
}

void PortMenus::fillPortMenu(QMenu* portMenu) {
    portMenu->addActions(portActions_->actions());
    portMenu->addSeparator();
    portMenu->addAction(findMeterAction_);
    portMenu->setToolTipsVisible(true);
    connect(portMenu, &QMenu::aboutToShow, this, &PortMenus::probePorts);
}

void PortMenus::popUp(const QPoint& globalPos) {
    popup_->popup(globalPos);
}

void PortMenus::selectPort(int port) {
    session_.setPortName(comPortNames().value(port - 1));
    // Choosing the checked port again keeps it checked.
    showPortName(session_.portName());
}

void PortMenus::showPortName(const QString& portName) {
    const int port = int(comPortNames().indexOf(portName)) + 1;
    const QList<QAction*> ports = portActions_->actions();
    for (int n = 1; n <= ports.size(); ++n)
        ports[n - 1]->setChecked(n == port);
}

void PortMenus::probePorts() {
    // A missing port is shown disabled with its reason; a message box for every missing port
    // each time a menu opens would only be in the way.
    const QList<QAction*> ports = portActions_->actions();
    for (int port = 1; port <= ports.size(); ++port) {
        const PortProbe probe =
            probePort(session_.ports().resolve(comPortNames().value(port - 1)), kMeterLine);
        ports[port - 1]->setEnabled(probe.available());
        ports[port - 1]->setToolTip(probe.available() ? ports[port - 1]->text()
                                                      : statusMessage(probe.status).text);
    }
}

} // namespace kelvo
