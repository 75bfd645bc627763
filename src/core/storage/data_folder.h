#pragma once

#include <QString>

#include "common/status.h"
#include "device_description.h"

namespace kelvo {

inline const QString kDataFolderName = QStringLiteral("KELDATA");

// The folder of one technician's archives: data files, their backups, the meters'
// descriptions and the layout file of the windows. A value, so that two sessions can work in
// two folders at once; the process's current folder is never changed.
class DataFolder {
public:
    DataFolder() = default;
    // The folder at `path`, relative to the current folder when not absolute.
    explicit DataFolder(const QString& path);

    // "KELDATA" under `baseFolder`, made when missing; `baseFolder` itself when neither it can
    // be made nor does it exist, so that the windows always have a folder to work in.
    static DataFolder underBase(const QString& baseFolder);

    const QString& path() const { return path_; }
    bool isNull() const { return path_.isEmpty(); }
    // A name of the folder (a data file, a description) as a path; an absolute name stays.
    QString filePath(const QString& name) const;
    // The description file of meter `meterText` ("1234.info").
    QString descriptionPath(const QString& meterText) const;
    // The description of meter `meterNumber`; blank when the folder has none.
    DeviceDescription description(int meterNumber) const;

    bool operator==(const DataFolder& other) const = default;

private:
    QString path_;
};

// For the command line: the absolute path of the folder given (relative to the current
// folder), or of "KELDATA" under the current folder when none is given. Nothing is created.
QString resolveDataFolder(const QString& given);

// Creates the folder (and its parents) for whatever writes into it: StorageFailed with
// "Не удалось создать папку данных PATH" when it cannot be made.
Status makeDataFolder(const QString& path);

} // namespace kelvo
