#pragma once

// The windows of the program under test and the session they show, started as the program
// starts them.
#include <memory>

#include <QDir>
#include <QTableWidget>

#include "link/port_backend.h"
#include "main/main_window.h"
#include "main/program_windows.h"
#include "named_child.h"
#include "session/archive_session.h"
#include "views/archive_table_window.h"

inline kelvo::ProgramWindows ui;
inline std::unique_ptr<kelvo::ArchiveSession> uiSession;

// A fresh session whose requests go through `backend`, with its data folder where the
// program would make it, and every window.
inline void startProgramWindows(std::unique_ptr<kelvo::PortBackend> backend) {
    uiSession = std::make_unique<kelvo::ArchiveSession>(
        kelvo::DataFolder::underBase(QDir::currentPath()), std::move(backend));
    ui = kelvo::createProgramWindows(*uiSession);
}

inline kelvo::ArchiveSession& session() {
    return ui.main->session();
}

// The data window's table.
inline QTableWidget* dataGrid() {
    return kelvo::test::child<QTableWidget>(ui.archiveTable, "DGrid");
}
