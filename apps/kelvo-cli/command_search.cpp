/*
 * Probes each COM port name, resolved through the configured port settings, for a meter and prints
 * the port number found on stdout. Ports that could not be used are reported on stderr. An
 * interruption gives the interrupted exit code, and a port number of 0 means no meter answered.
 */
#include <cstdio>

#include "cli_link.h"
#include "cli_output.h"
#include "commands.h"
#include "link/port_names.h"
#include "protocol/device_search.h"

namespace kelvo::cli {

int runSearch(const Arguments& args, StopSignals& stop, const Configuration& configuration) {
    if (!args.positional.isEmpty())
        return usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
    int exitCode = kExitOk;
    int byteTimeoutMs = 0;
    QList<PortSpec> ports;
    for (const QString& name : comPortNames())
        ports << configuration.ports.resolve(name);
    // The byte timeout and the port addresses are both checked before any port is opened.
    if (!byteTimeoutOption(args, byteTimeoutMs, exitCode) || !checkPortAddresses(ports, exitCode))
        return exitCode;

    CliLink cli(stop, configuration.limits);
    cli.link().setByteTimeoutOverride(byteTimeoutMs);
    std::fprintf(stderr, "Поиск прибора в портах COM1..COM4...\n");
    const SearchResult result = searchMeter(cli.link(), ports);
    printHardwareMessage(result.unavailablePorts);
    // Cancellation is tested before the not-found case, so a stopped search is not reported as
    // finding no meter.
    if (result.status == StatusCode::Cancelled)
        return interrupted();
    if (result.portNumber == 0) {
        std::fprintf(stderr, "%s\n", qPrintable(kSearchNotFound));
        return kExitFailure;
    }
    std::printf("%s\n", qPrintable(searchFoundMessage(result.portNumber)));
    return kExitOk;
}

} // namespace kelvo::cli
