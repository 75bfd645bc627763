/*
 * Saves a meter reading for the command line. keepReading writes the records to a file in the
 * resolved data folder and then to the database. The exit code follows the file status first and
 * the database status second. The file path is printed before the database result is judged, so it
 * is named even when the database part fails.
 */
#include "save_reading.h"

#include <cstdio>

#include <QDir>

#include "cli_arguments.h"
#include "cli_database.h"
#include "cli_output.h"
#include "keeping/keep_reading.h"
#include "messages/status_messages.h"

namespace kelvo::cli {

int saveReading(const MeterHeader& header, const RecordList& records, int kind,
                const Arguments& args, const DatabaseChoice& database, ReadSource source,
                const RawBlockSet* rawBlocks) {
    const QString folder = resolveDataFolder(args.value(QStringLiteral("data-dir")));
    const KeptReading kept =
        keepReading({DataFolder(folder), commandDatabase(args, database, folder)},
                    {header, records, kind, rawBlocks, source});
    if (!kept.file.status.ok()) {
        printMessage(statusMessage(kept.file.status).text);
        return kExitFailure;
    }
    std::fprintf(stderr, "%s\n", qPrintable(escapedText(QDir::toNativeSeparators(kept.file.path))));
    if (!kept.database.ok()) {
        printLine(statusMessage(kept.database).text);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace kelvo::cli
