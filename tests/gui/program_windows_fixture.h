#pragma once

// The windows of the program under test and the session they show, started as the program
// starts them.
#include <memory>

#include <QTableWidget>

#include "main/main_window.h"
#include "main/program_windows.h"
#include "named_child.h"
#include "session/archive_session.h"
#include "views/archive_table_window.h"

inline kelvo::ProgramWindows ui;
inline std::unique_ptr<kelvo::ArchiveSession> uiSession;

// A fresh session, and every window over `link`.
inline void startProgramWindows(kelvo::MeterLink& link) {
    uiSession = std::make_unique<kelvo::ArchiveSession>();
    ui = kelvo::createProgramWindows(link, *uiSession);
}

inline kelvo::ArchiveSession& session() {
    return ui.main->session();
}

// The data window's table.
inline QTableWidget* dataGrid() {
    return kelvo::test::child<QTableWidget>(ui.archiveTable, "DGrid");
}
