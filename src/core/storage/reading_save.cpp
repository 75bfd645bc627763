// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading_save.h"

#include <QDir>

#include "data_file_io.h"
#include "data_folder.h"
#include "proposed_name.h"

namespace kelvo {

Result<QString> saveReadingAsNew(const QString& folder, const MeterHeader& header,
                                 const RecordList& records, int kind,
                                 const RawBlockSet* rawBlocks) {
    // An empty read is refused before any folder is made, so nothing is left on the disk for it.
    if (records.empty())
        return {{StatusCode::StorageFailed, kNothingToSaveMessage}, {}};
    if (!makeDataFolder(folder))
        return {{StatusCode::StorageFailed, QStringLiteral("Не удалось создать папку данных %1")
                                                .arg(QDir::toNativeSeparators(folder))},
                {}};
    // The kind only decides the "h" in the proposed name. Finding a free numbered name is left to
    // saveArchiveAsNew.
    return saveArchiveAsNew(folder, proposedFileName(header, kind), header, records, rawBlocks);
}

} // namespace kelvo
