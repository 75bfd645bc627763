#pragma once

#include <QObject>
#include <QString>

class QAction;
class QActionGroup;
class QMenu;
class QPoint;
class QWidget;

namespace kelvo {

class ArchiveSession;

// COM1..COM4 as the menu "Порт" and the tool bar's pop-up show them: one action per port,
// shared by both, marking the session's port; each time a menu opens the ports are probed, and
// one that does not open is shown disabled with its reason.
class PortMenus : public QObject {
    Q_OBJECT
public:
    PortMenus(ArchiveSession& session, QWidget* owner);

    // Puts the ports and "Найти прибор" into the menu "Порт".
    void fillPortMenu(QMenu* portMenu);
    QAction* findMeterAction() const { return findMeterAction_; }
    // Opens the pop-up of the ports at `globalPos`.
    void popUp(const QPoint& globalPos);

private:
    void selectPort(int port);
    void probePorts();
    // Checks the port the session uses, and no other.
    void showPortName(const QString& portName);

    ArchiveSession& session_;
    QActionGroup* portActions_;
    QMenu* popup_;
    QAction* findMeterAction_;
};

} // namespace kelvo
