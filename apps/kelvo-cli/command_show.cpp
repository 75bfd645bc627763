/*
 * Prints a data file's contents. With --header it prints only the header fields, as name and value
 * lines. Otherwise it prints the column line and then every record. A failed load prints its
 * status message and exits with failure.
 */
#include <cstdio>

#include "cli_output.h"
#include "commands.h"
#include "header_lines.h"
#include "messages/status_messages.h"
#include "record_lines.h"
#include "storage/data_file_io.h"

namespace kelvo::cli {

int runShow(const Arguments& args, StopSignals& /*stop*/, const Configuration& /*configuration*/) {
    if (args.positional.size() != 1)
        return fileArgumentError(args);
    if (args.has(QStringLiteral("header"))) {
        // With --header only the header is loaded, not the records.
        const Result<MeterHeader> loaded = loadArchiveHeader(args.positional.first());
        if (!loaded.ok()) {
            printLine(statusMessage(loaded.status).text);
            return kExitFailure;
        }
        printHeader(loaded.value);
        return kExitOk;
    }
    const Result<StoredArchive> loaded = loadArchive(args.positional.first());
    if (!loaded.ok()) {
        printLine(statusMessage(loaded.status).text);
        return kExitFailure;
    }
    std::printf("%s\n", kRecordColumns);
    printRecords(loaded.value.records);
    return kExitOk;
}

} // namespace kelvo::cli
