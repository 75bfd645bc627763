#pragma once

// The program's windows started in a temporary folder of their own, as the program starts in
// the folder it is launched from, with every dialog scripted. Tearing it down closes the
// windows first, then gives the test back the folder it started in.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "program_windows_fixture.h"
#include "scripted_dialogs.h"

namespace kelvo::test {

class WindowsInFolder {
public:
    WindowsInFolder() : startFolder_(QDir::currentPath()) {
        QVERIFY(base.isValid());
        QVERIFY(QDir::setCurrent(base.path()));
    }
    ~WindowsInFolder() {
        // A save's database write still on its way ends before its folder goes.
        if (ui.main)
            QTRY_VERIFY_WITH_TIMEOUT(ui.main->session().databaseWritesRunning() == 0, 60000);
        destroyProgramWindows(ui);
        QDir::setCurrent(startFolder_);
    }
    WindowsInFolder(const WindowsInFolder&) = delete;
    WindowsInFolder& operator=(const WindowsInFolder&) = delete;

    QTemporaryDir base;
    ScriptedDialogs dialogs;

private:
    QString startFolder_;
};

} // namespace kelvo::test
