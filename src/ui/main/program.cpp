#include "program.h"

#include <cstdio>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>

#include "link/any_port_backend.h"
#include "main/main_window.h"
#include "main/program_windows.h"
#include "main/start_arguments.h"
#include "service/memory_dump_window.h"
#include "session/archive_session.h"
#include "window_placement.h"

namespace kelvo {

Program::Program(const QStringList& programArguments, Configuration configuration)
    : configuration_(std::move(configuration)) {
    // Desktops that group windows by program show the title of the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("kelvo-archive"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/kelvo/kelvo-archive.svg")));
    // Qt's own buttons and file dialogs speak the program's language.
    if (qtTexts_.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts_);

    // A relative path means the starting folder, not the data folder.
    const QString file = startFile(programArguments);
    const QString& settingsProblem = configuration_.settingsProblem;
    if (!settingsProblem.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(settingsProblem));
    // The data folder is made where the program started when it can be.
    session_ = std::make_unique<ArchiveSession>(
        DataFolder::underBase(QFileInfo(configuration_.dataFolder).path()),
        std::make_unique<AnyPortBackend>(configuration_.limits));
    session_->setPorts(configuration_.ports);
    session_->setDatabaseChoice(configuration_.database);
    windows_ = createProgramWindows(*session_, configuration_);
    // What X11 task bars and pagers show for the program, apart from the window's caption.
    windows_.main->setWindowIconText(kApplicationTitle);
    windows_.main->show();
    windows_.main->applyShownLayout();
    // The defaults serve; the status bar says why, until something else is said there.
    if (!settingsProblem.isEmpty())
        windows_.main->setStatusText(settingsProblem);
    if (isDumpStart(programArguments)) {
        placeInBottomRightCorner(windows_.memoryDump);
        windows_.memoryDump->show();
    }
    // A refused file is said as any refused file is; the program goes on without it.
    if (!file.isEmpty())
        windows_.main->loadDataFile(file);
}

Program::~Program() {
    destroyProgramWindows(windows_);
    QCoreApplication::removeTranslator(&qtTexts_);
}

} // namespace kelvo
