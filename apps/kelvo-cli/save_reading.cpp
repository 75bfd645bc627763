#include "save_reading.h"

#include <cstdio>

#include <QDir>

#include "cli_arguments.h"
#include "cli_output.h"
#include "storage/data_file_io.h"
#include "storage/data_folder.h"
#include "storage/proposed_name.h"

namespace kelvo::cli {

int saveReading(const MeterHeader& header, const RecordList& records, int kind,
                const QString& dataDirOption, const RawBlockSet* rawBlocks) {
    if (records.empty()) {
        std::fprintf(stderr, "%s\n", qPrintable(kNothingToSaveMessage));
        return kExitFailure;
    }
    const QString folder = resolveDataFolder(dataDirOption);
    if (!makeDataFolder(folder)) {
        std::fprintf(stderr, "Не удалось создать папку данных %s\n",
                     qPrintable(escapedText(QDir::toNativeSeparators(folder))));
        return kExitFailure;
    }
    const Result<QString> saved =
        saveArchiveAsNew(folder, proposedFileName(header, kind), header, records, rawBlocks);
    if (!saved.ok()) {
        printMessage(saved.status.cause());
        return kExitFailure;
    }
    std::fprintf(stderr, "%s\n", qPrintable(escapedText(QDir::toNativeSeparators(saved.value))));
    return kExitOk;
}

} // namespace kelvo::cli
