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
    MeterHeader header;
    DumpBytes dump;
    const LinkResult result = readMeterHeader(cli.link(), port, header, dump);
    if (result == LinkResult::Ok) {
        header.readTime = dateTimeToReadTime(QDateTime::currentDateTime());
        printHeader(header);
    }
    return exitCodeFor(result);
}

} // namespace kelvo::cli
