#pragma once

#include <memory>

#include <QString>

#include "cli_arguments.h"
#include "common/stop_signals.h"
#include "link/meter_link.h"
#include "protocol/block_transfer.h"

namespace kelvo::cli {

// The link of a command that talks to a meter: the port's hardware messages and the progress
// go to stderr, and SIGINT or SIGTERM cancel the request.
class CliLink {
public:
    explicit CliLink(StopSignals& stop);
    ~CliLink();
    MeterLink& link() { return *link_; }
    // Ends the progress line, if one is open on a terminal.
    void finishProgress();

private:
    StopSignals& stop_;
    std::unique_ptr<MeterLink> link_;
    bool liveLine_ = false;
    bool lineOpen_ = false;
    int quality_ = 0;
};

// Says on stderr how a request ended and gives the exit code: 0, 1 with the connection
// message, or 130.
int exitCodeFor(LinkResult result);

// The port of a command that needs one: false with the usage error printed when it is missing.
bool requirePort(const Arguments& args, QString& port, int& exitCode);

// The arguments of a command that takes nothing but --port: false with the usage error printed
// (and its exit code in `exitCode`) when they are wrong.
bool parsePortOnly(const QStringList& words, QString& port, int& exitCode);

} // namespace kelvo::cli
