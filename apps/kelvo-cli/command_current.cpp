/*
 * Reads the current header of one meter through a port, prints it, and with --pdf also writes a
 * current-readings report. runCurrent takes no positional words, needs a port, accepts a byte
 * timeout override and checks the PDF path before the link is opened; the read itself goes through
 * CliLink, which also watches the stop signals.
 */
#include "cli_link.h"
#include "commands.h"
#include "common/read_time.h"
#include "header_lines.h"
#include "protocol/archive_request.h"
#include "protocol/header_reader.h"
#include "report_output.h"

namespace kelvo::cli {

int runCurrent(const Arguments& args, StopSignals& stop, const Configuration& configuration) {
    if (!args.positional.isEmpty())
        return usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
    PortSpec port;
    int exitCode = kExitOk;
    int byteTimeoutMs = 0;
    if (!requirePort(args, configuration.ports, port, exitCode) ||
        !byteTimeoutOption(args, byteTimeoutMs, exitCode))
        return exitCode;
    if (args.has(QStringLiteral("pdf"))) {
        if (const int refused =
                outputPathError(args.value(QStringLiteral("pdf")), {}, QStringLiteral("pdf")))
            return refused;
    }

    CliLink cli(stop, configuration.limits);
    // The override is set before readHeader so that it applies to the whole read.
    cli.link().setByteTimeoutOverride(byteTimeoutMs);
    const HeaderBlocks blocks = cli.readHeader(port);
    if (blocks.status.ok()) {
        MeterHeader header;
        applyHeaderBlocks(blocks, header);
        // The read time is the time of this run, set after the header blocks have been applied.
        header.readTime = dateTimeToReadTime(QDateTime::currentDateTime());
        printHeader(header);
        // With --pdf the exit code of the report writing replaces the one from the read status.
        if (args.has(QStringLiteral("pdf")))
            return writeCurrentReadingsReport(header, args.value(QStringLiteral("pdf")), stop);
    }
    // After a failed read nothing is printed here; exitCodeFor turns the status into the exit
    // code.
    return exitCodeFor(blocks.status);
}

} // namespace kelvo::cli
