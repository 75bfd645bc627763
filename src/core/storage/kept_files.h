#pragma once

#include <QString>

namespace kelvo {

// Whether an existing `path` is a file the program keeps, so that no report, picture or list
// may ever be written over it. Known by content where the program's files carry a mark of
// their own: a data file (as the loader takes it), raw blocks ("KELVOBLK"), an SQLite
// database; by the program's names where they carry none: a description ("1234.info"),
// config.kvc, the settings file, and the backup of any of them ("1234.BAK", "config.BAK").
// A name that is missing, or anything but a regular file, is none.
bool isKeptFile(const QString& path);

// Whether two names lead to one file: the same inode when it exists, the same name in the
// same folder when it does not exist yet.
bool sameOutputFile(const QString& first, const QString& second);

} // namespace kelvo
