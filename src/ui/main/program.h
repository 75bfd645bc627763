#pragma once

#include <memory>

#include <QString>
#include <QStringList>
#include <QTranslator>

#include "application_title.h"
#include "main/program_windows.h"

namespace kelvo {

class ArchiveSession;

// One run of the program: the link to the meter and every window, from start-up until the
// object is destroyed. The application object must exist first.
class Program {
public:
    explicit Program(const QStringList& programArguments);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const ProgramWindows& windows() const { return windows_; }

private:
    QTranslator qtTexts_;
    std::unique_ptr<ArchiveSession> session_;
    ProgramWindows windows_;
};

} // namespace kelvo
