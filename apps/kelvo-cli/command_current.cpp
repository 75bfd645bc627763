#include "cli_link.h"
#include "commands.h"
#include "common/read_time.h"
#include "header_lines.h"
#include "protocol/archive_request.h"
#include "protocol/header_reader.h"

namespace kelvo::cli {

int runCurrent(const QStringList& words, StopSignals& stop) {
    QString port;
    int exitCode = kExitOk;
    if (!parsePortOnly(words, port, exitCode))
        return exitCode;

    CliLink cli(stop);
    const HeaderBlocks blocks = readHeaderBlocks(cli.link(), port);
    if (blocks.result == LinkStatus::Ok) {
        MeterHeader header;
        applyHeaderBlocks(blocks, header);
        header.readTime = dateTimeToReadTime(QDateTime::currentDateTime());
        printHeader(header);
    }
    return exitCodeFor(blocks.result, blocks.port);
}

} // namespace kelvo::cli
