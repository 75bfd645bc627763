#pragma once

#include <memory>

#include <QList>
#include <QString>

#include "cli_arguments.h"
#include "common/stop_signals.h"
#include "link/link_limits.h"
#include "link/meter_link.h"
#include "link/port_table.h"
#include "protocol/block_transfer.h"
#include "protocol/header_reader.h"

namespace kelvo::cli {

// The link of a command that talks to a meter: the progress goes to stderr, and SIGINT or
// SIGTERM cancel the request.
class CliLink {
public:
    CliLink(StopSignals& stop, const LinkLimits& limits);
    ~CliLink();
    MeterLink& link() { return *link_; }
    // The header alone, on an opening of `port` of its own; a port that does not open reads
    // nothing and its status is the header's.
    HeaderBlocks readHeader(const PortSpec& port);
    // Ends the progress line, if one is open on a terminal.
    void finishProgress();

private:
    StopSignals& stop_;
    std::unique_ptr<MeterLink> link_;
    bool liveLine_ = false;
    bool lineOpen_ = false;
    int quality_ = 0;
};

// The hardware message of the ports that would not open, on stderr: its first line after the
// caption, then one line per port. Nothing for no port.
void printHardwareMessage(const QList<Status>& ports);

// Says on stderr how a request ended and gives the exit code: 0; 1 with the hardware message
// of a port that would not open, the connection message, or the message of a lost port; 130.
int exitCodeFor(const Status& result);

// The port of a command that needs one, as `ports` resolve it: false with the usage error
// printed when it is missing or is, or stands for, a wrong port URL.
bool requirePort(const Arguments& args, const PortTable& ports, PortSpec& port, int& exitCode);

// A usage error for the first of the ports that is, or stands for, a wrong port URL (through
// KELVO_PORTS or the settings): false with it printed.
bool checkPortAddresses(const QList<PortSpec>& ports, int& exitCode);

// The value of --byte-timeout (the time limit for one byte, instead of the port's own) in
// milliseconds, 0 when it is not given: false with the usage error
// printed when it is no number from 50 to 5000.
bool byteTimeoutOption(const Arguments& args, int& ms, int& exitCode);

// The arguments of a command that takes nothing but --port and --byte-timeout: false with the
// usage error printed (and its exit code in `exitCode`) when they are wrong.
bool portOnlyArguments(const Arguments& args, const PortTable& ports, PortSpec& port,
                       int& byteTimeoutMs, int& exitCode);

} // namespace kelvo::cli
