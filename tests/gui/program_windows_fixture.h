#pragma once

// The windows of the program under test and the session they show, started as the program
// starts them.
#include <memory>

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "configuration.h"
#include "link/port_backend.h"
#include "main/main_window.h"
#include "main/program_windows.h"
#include "named_child.h"
#include "session/archive_session.h"
#include "support/port_mapping.h"
#include "views/archive_table_window.h"

// The configuration a program of the tests' world starts with, in the current folder: the
// settings file XDG_CONFIG_HOME leads to, COM1 at `com1` and the other ports and the card
// reader nowhere.
inline kelvo::Configuration
testConfiguration(const QString& com1 = QStringLiteral("/nonexistent/kelvo-com1")) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("KELVO_PORTS"), kelvo::test::portsWithCom1(com1));
    environment.insert(QStringLiteral("KELVO_CARD"), QStringLiteral("/nonexistent/kelvo-card"));
    QString problem;
    const kelvo::UserSettings settings = kelvo::readUserSettings(&problem);
    kelvo::Configuration configuration =
        kelvo::configurationFrom(environment, settings, QDir::currentPath());
    configuration.settingsProblem = problem;
    return configuration;
}

inline kelvo::ProgramWindows ui;
inline std::unique_ptr<kelvo::ArchiveSession> uiSession;
inline kelvo::Configuration uiConfiguration;

// A fresh session whose requests go through `backend`, with its data folder where the
// program would make it, and every window, on `configuration`'s ports and card reader.
inline void startProgramWindows(std::unique_ptr<kelvo::PortBackend> backend,
                                kelvo::Configuration configuration = testConfiguration()) {
    uiConfiguration = std::move(configuration);
    // The session goes while the application is still there, as the program's own does: its
    // database writers close their connections on threads of their own.
    if (!uiSession)
        qAddPostRoutine([] { uiSession.reset(); });
    uiSession = std::make_unique<kelvo::ArchiveSession>(
        kelvo::DataFolder::underBase(QDir::currentPath()), std::move(backend));
    uiSession->setPorts(uiConfiguration.ports);
    ui = kelvo::createProgramWindows(*uiSession, uiConfiguration);
}

inline kelvo::ArchiveSession& session() {
    return ui.main->session();
}

// The data window's table.
inline QTableWidget* dataGrid() {
    return kelvo::test::child<QTableWidget>(ui.archiveTable, "DGrid");
}

// The main window's own widgets and commands, found by their object names.
namespace mainWindow {

inline QMdiArea* mdiArea() {
    return kelvo::test::child<QMdiArea>(ui.main, "mdiArea");
}
inline QMenuBar* mainMenu() {
    return kelvo::test::child<QMenuBar>(ui.main, "MainMenu1");
}
inline QMenu* fileMenu() {
    return kelvo::test::child<QMenu>(ui.main, "N1");
}
inline QMenu* dataMenu() {
    return kelvo::test::child<QMenu>(ui.main, "N3");
}
inline QMenu* portMenu() {
    return kelvo::test::child<QMenu>(ui.main, "N2");
}
inline QMenu* portPopup() {
    return kelvo::test::child<QMenu>(ui.main, "comsel");
}
inline QActionGroup* portActions() {
    return kelvo::test::child<QActionGroup>(ui.main, "portActions");
}
inline QAction* saveAction() {
    return kelvo::test::child<QAction>(ui.main, "N4");
}
inline QAction* openAction() {
    return kelvo::test::child<QAction>(ui.main, "N16");
}
inline QAction* printAction() {
    return kelvo::test::child<QAction>(ui.main, "N15");
}
inline QAction* settingsAction() {
    return kelvo::test::child<QAction>(ui.main, "N13");
}
inline QAction* closeAction() {
    return kelvo::test::child<QAction>(ui.main, "N6");
}
inline QAction* readArchiveAction() {
    return kelvo::test::child<QAction>(ui.main, "N8");
}
inline QAction* readCurrentAction() {
    return kelvo::test::child<QAction>(ui.main, "N10");
}
inline QAction* findMeterAction() {
    return kelvo::test::child<QAction>(ui.main, "N17");
}
inline QAction* aboutAction() {
    return kelvo::test::child<QAction>(ui.main, "abf");
}
inline QAction* userGuideAction() {
    return kelvo::test::child<QAction>(ui.main, "userGuideAction");
}
inline QToolBar* mainToolBar() {
    return kelvo::test::child<QToolBar>(ui.main, "tb1");
}
inline QComboBox* archiveKindCombo() {
    return kelvo::test::child<QComboBox>(ui.main, "RefCombo");
}
inline QAction* cardAction() {
    return kelvo::test::child<QAction>(ui.main, "ToolButton4");
}
inline QAction* choosePortAction() {
    return kelvo::test::child<QAction>(ui.main, "csb");
}
inline QLabel* webLabel() {
    return kelvo::test::child<QLabel>(ui.main, "LabelUrl");
}
inline QToolBar* archiveToolBar() {
    return kelvo::test::child<QToolBar>(ui.main, "ToolBar2");
}
inline QLabel* variantLabel() {
    return kelvo::test::child<QLabel>(ui.main, "dtl");
}
inline QComboBox* dayCombo() {
    return kelvo::test::child<QComboBox>(ui.main, "DSel");
}
inline QAction* previousDayAction() {
    return kelvo::test::child<QAction>(ui.main, "bkBut");
}
inline QAction* nextDayAction() {
    return kelvo::test::child<QAction>(ui.main, "fwBut");
}
inline QAction* copyPageAction() {
    return kelvo::test::child<QAction>(ui.main, "ToolButton8");
}
inline QAction* copyAllAction() {
    return kelvo::test::child<QAction>(ui.main, "ToolButton9");
}
inline QDockWidget* integratorsBand() {
    return kelvo::test::child<QDockWidget>(ui.main, "cbarIntegrators");
}
inline QWidget* integratorsPanel() {
    return kelvo::test::child<QWidget>(ui.main, "cdiPanel");
}
inline QTableWidget* integratorsGrid() {
    return kelvo::test::child<QTableWidget>(integratorsBand(), "iGrid");
}
inline QToolButton* showIntegratorsButton() {
    return kelvo::test::child<QToolButton>(ui.main, "SpeedButton1");
}
inline QDockWidget* treeBand() {
    return kelvo::test::child<QDockWidget>(ui.main, "cbarTree");
}
inline QTreeWidget* archiveTree() {
    return kelvo::test::child<QTreeWidget>(ui.main, "dtTree");
}
inline QMenu* treeMenu() {
    return kelvo::test::child<QMenu>(ui.main, "qaPopup");
}
inline QAction* describeMeterAction() {
    return kelvo::test::child<QAction>(treeMenu(), "showDescript");
}
inline QAction* copyToRemovableAction() {
    return kelvo::test::child<QAction>(treeMenu(), "A1");
}
inline QAction* deleteFileAction() {
    return kelvo::test::child<QAction>(treeMenu(), "N12");
}
inline QStatusBar* mainStatusBar() {
    return kelvo::test::child<QStatusBar>(ui.main, "sb1");
}

} // namespace mainWindow
