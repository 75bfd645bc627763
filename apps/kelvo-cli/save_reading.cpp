#include "save_reading.h"

#include <cstdio>

#include <QDir>

#include "cli_arguments.h"
#include "cli_database.h"
#include "cli_output.h"
#include "database/saved_archive_store.h"
#include "storage/data_folder.h"
#include "storage/reading_save.h"

namespace kelvo::cli {

int saveReading(const MeterHeader& header, const RecordList& records, int kind,
                const Arguments& args, ReadSource source, const RawBlockSet* rawBlocks) {
    const QString folder = resolveDataFolder(args.value(QStringLiteral("data-dir")));
    const Result<QString> saved = saveReadingAsNew(folder, header, records, kind, rawBlocks);
    if (!saved.ok()) {
        printMessage(saved.status.cause());
        return kExitFailure;
    }
    std::fprintf(stderr, "%s\n", qPrintable(escapedText(QDir::toNativeSeparators(saved.value))));
    const Status stored = storeSavedArchive(commandDatabase(args, folder), DataFolder(folder),
                                            saved.value, header, records, source);
    if (!stored.ok()) {
        printLine(stored.cause());
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace kelvo::cli
