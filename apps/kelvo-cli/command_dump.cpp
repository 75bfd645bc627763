/*
 * Reads block 0 of the meter's memory over one port and prints it as dump text on stdout, with
 * progress and link counters on stderr. The counters are printed whatever the outcome; the dump
 * lines only when the read's status maps to success.
 */
#include <cstdio>

#include "cli_link.h"
#include "commands.h"
#include "dump/dump_text.h"

namespace kelvo::cli {

int runDump(const Arguments& args, StopSignals& stop, const Configuration& configuration) {
    PortSpec port;
    int exitCode = kExitOk;
    int byteTimeoutMs = 0;
    if (!portOnlyArguments(args, configuration.ports, port, byteTimeoutMs, exitCode))
        return exitCode;

    CliLink cli(stop, configuration.limits);
    // The byte timeout override must be set before the read so that it governs that read.
    cli.link().setByteTimeoutOverride(byteTimeoutMs);
    std::fprintf(stderr, "Чтение блоков 0 памяти прибора через %s...\n", qPrintable(port.name));
    const HeaderBlocks blocks = cli.readHeader(port);
    std::fprintf(stderr, "Отправлено: %d байт. Принято: %d байт. Качество соединения: %d\n",
                 cli.link().sentCount(), cli.link().receivedCount(),
                 std::max(cli.link().linkQuality(), 0));
    exitCode = exitCodeFor(blocks.status);
    if (exitCode == kExitOk) {
        for (const QString& line : dumpTextLines(blocks.dumpBytes))
            std::printf("%s\n", qPrintable(line));
    }
    return exitCode;
}

} // namespace kelvo::cli
