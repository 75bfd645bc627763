#pragma once

#include <QString>

#include "common/status.h"

namespace kelvo {

// The folder that takes the place of drive A: for the tree's copies: a removable disk's mount
// point (or any folder) the user chooses once; kept between runs in the user's settings.
inline const QString kRemovableFolderQuestion =
    QStringLiteral("Папка съемного диска для записей (\"Сохранить в A:\\\")");

// Empty until the user has chosen one.
QString removableFolder();
// Keeps the choice (empty: forgets it) in the user's settings file, on the disk when this
// returns Ok; StorageFailed with a message otherwise.
Status setRemovableFolder(const QString& path);

// Where a folder dialog for it starts: the chosen folder, else where the desktop mounts
// removable disks, else the home folder.
QString removableFolderStart();

} // namespace kelvo
