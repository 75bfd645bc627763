// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "card/cell_blocks.h"
#include "cli_output.h"
#include "commands.h"
#include "messages/status_messages.h"
#include "record_lines.h"
#include "storage/blocks_file.h"

namespace kelvo::cli {

int runDecode(const Arguments& args, StopSignals& /*stop*/,
              const Configuration& /*configuration*/) {
    // Exactly one word, the blocks file, is accepted.
    if (args.positional.size() != 1)
        return fileArgumentError(args);
    const Result<RawBlockSet> loaded = loadBlocksFile(args.positional.first());
    if (!loaded.ok()) {
        printLine(statusMessage(loaded.status).text);
        return kExitFailure;
    }
    // The column line comes first, so a file whose kept blocks decode to no records still prints
    // it.
    std::printf("%s\n", kRecordColumns);
    printRecords(decodeKeptBlocks(loaded.value).records);
    return kExitOk;
}

} // namespace kelvo::cli
