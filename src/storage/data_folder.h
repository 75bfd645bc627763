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

} // namespace kelvo
