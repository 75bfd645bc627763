// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "cli_output.h"
#include "commands.h"
#include "messages/status_messages.h"
#include "protocol/archive_kind.h"
#include "protocol/continuity_check.h"
#include "storage/data_file_io.h"

namespace kelvo::cli {

int runCheck(const Arguments& args, StopSignals& /*stop*/, const Configuration& /*configuration*/) {
    if (args.positional.size() != 1)
        return fileArgumentError(args);
    // Only a single file argument is accepted; any other count goes to fileArgumentError.
    const Result<StoredArchive> loaded = loadArchive(args.positional.first());
    // A file that cannot be read is no answer about continuity: it shares the usage code.
    if (!loaded.ok()) {
        printLine(statusMessage(loaded.status).text);
        return kExitUsage;
    }
    const StoredArchive& archive = loaded.value;
    // Records are checked as stored, not in memory order; hourly checking follows the archive
    // kind, and the header's read time is passed along.
    const std::vector<ContinuityFinding> findings =
        checkContinuity(archive.records, {.hourly = isHourlyKind(archive.header.archiveKind),
                                          .readTime = archive.header.readTime,
                                          .memoryOrder = false});
    // Each finding is one tab-separated line: code, start point, end point, detail.
    for (const ContinuityFinding& f : findings)
        std::printf("%s\t%s\t%s\t%s\n", qPrintable(findingCodeText(f.code)),
                    qPrintable(findingPointText(f.fromDate, f.fromHour)),
                    qPrintable(findingPointText(f.toDate, f.toHour)), qPrintable(f.detail));
    // Exit 0 means the check found nothing; any finding gives exit 1.
    return findings.empty() ? kExitOk : kExitFailure;
}

} // namespace kelvo::cli
