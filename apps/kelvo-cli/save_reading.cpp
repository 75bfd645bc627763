#include "save_reading.h"

#include <cstdio>

#include <QDir>

#include "cli_arguments.h"
#include "cli_output.h"
#include "storage/data_folder.h"
#include "storage/reading_save.h"

namespace kelvo::cli {

int saveReading(const MeterHeader& header, const RecordList& records, int kind,
                const QString& dataDirOption) {
    const Result<QString> saved =
        saveReadingAsNew(resolveDataFolder(dataDirOption), header, records, kind);
    if (!saved.ok()) {
        printMessage(saved.status.cause());
        return kExitFailure;
    }
    std::fprintf(stderr, "%s\n", qPrintable(escapedText(QDir::toNativeSeparators(saved.value))));
    return kExitOk;
}

} // namespace kelvo::cli
