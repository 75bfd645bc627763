#pragma once

#include <QString>

namespace kelvo {

inline const QString kDataFolderName = QStringLiteral("KELDATA");

// For the GUI, whose data folder is its current folder: makes "KELDATA" under `baseFolder` the
// current folder, creating it first when it is missing. False when neither works; the current
// folder is then unchanged.
bool enterDataFolder(const QString& baseFolder);

// For the command line, which never changes its current folder: the absolute path of the
// folder given (relative to the current folder), or of "KELDATA" under the current folder
// when none is given. Nothing is created.
QString resolveDataFolder(const QString& given);

// Creates the folder (and its parents) for a command that writes into it.
bool makeDataFolder(const QString& path);

// Remembers the folder current when it is made and makes it current again when it goes: the
// windows enter the data folder for one run and leave the process where they found it, so a
// second run in the same process starts from the same folder.
class StartFolder {
public:
    StartFolder();
    ~StartFolder();
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    const QString& path() const { return path_; }

private:
    QString path_;
};

} // namespace kelvo
