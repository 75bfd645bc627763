#pragma once

// The windows of the program under test and the session they show, started as the program
// starts them.
#include <memory>

#include "main/main_window.h"
#include "main/program_windows.h"
#include "session/archive_session.h"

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
