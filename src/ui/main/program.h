#pragma once

#include <memory>

#include <QString>
#include <QStringList>
#include <QTranslator>

#include "application_title.h"
#include "configuration.h"
#include "main/program_windows.h"

namespace kelvo {

class ArchiveSession;

// One run of the program: its configuration, the link to the meter and every window, from
// start-up until the object is destroyed. The application object must exist first.
class Program {
public:
    Program(const QStringList& programArguments, Configuration configuration);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const ProgramWindows& windows() const { return windows_; }

private:
    QTranslator qtTexts_;
    Configuration configuration_;
    std::unique_ptr<ArchiveSession> session_;
    ProgramWindows windows_;
};

} // namespace kelvo
