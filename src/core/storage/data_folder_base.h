// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kelvo {

// The folder the data folder belongs under when none is given: the folder the program started
// in, or the home folder when that is the root or not writable (a desktop launcher, a
// read-only medium, a folder that went away). resolveDataFolder() follows it too.
QString dataFolderBase(const QString& startFolder);

} // namespace kelvo
