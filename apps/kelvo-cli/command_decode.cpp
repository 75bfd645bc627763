// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "cli_output.h"
#include "commands.h"
#include "protocol/archive_take.h"
#include "record_lines.h"
#include "storage/blocks_file.h"

namespace kelvo::cli {

int runDecode(const QStringList& words) {
    Arguments args;
    QString error;
    if (!parseArguments(words, {}, args, error))
        return usageError(error);
    if (args.positional.size() != 1)
        return fileArgumentError(args);
    const Result<RawBlockSet> loaded = loadBlocksFile(args.positional.first());
    if (!loaded.ok()) {
        printLine(loaded.status.cause());
        return kExitFailure;
    }
    std::printf("%s\n", kRecordColumns);
    printRecords(decodeRawBlocks(loaded.value).records);
    return kExitOk;
}

} // namespace kelvo::cli
