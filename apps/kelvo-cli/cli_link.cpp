/*
 * Wraps a MeterLink over an AnyPortBackend for one command: its progress signal becomes a stderr
 * line, redrawn in place when stderr is a terminal, and the stop handler cancels the link for as
 * long as the object lives. The free functions check the --port and --byte-timeout options,
 * printing the usage error and passing its exit code back through an out parameter. exitCodeFor
 * turns a request's final Status into an exit code and its stderr message.
 */
#include "cli_link.h"

#include <unistd.h>

#include <cstdio>

#include "cli_output.h"
#include "link/any_port_backend.h"
#include "link/open_port.h"
#include "link/port_address.h"
#include "messages/status_messages.h"
#include "protocol/meter_line.h"

namespace kelvo::cli {

// Only a terminal on stderr gets the redrawn line. The last quality reported by countersChanged is
// cached, with negatives shown as 0.
CliLink::CliLink(StopSignals& stop, const LinkLimits& limits)
    : stop_(stop), link_(std::make_unique<MeterLink>(std::make_unique<AnyPortBackend>(limits))),
      liveLine_(::isatty(STDERR_FILENO) == 1) {
    QObject::connect(link_.get(), &MeterLink::countersChanged,
                     [this](int, int, int quality) { quality_ = std::max(quality, 0); });
    // A maximum of 0 or less prints nothing. The position is zero-based: position 0 of 12 prints
    // "Блок 1 из 12". On a terminal "\r" and "\033[K" rewrite the same line and leave it open;
    // otherwise every update ends with a newline.
    QObject::connect(link_.get(), &MeterLink::progressChanged, [this](int maximum, int position) {
        if (maximum <= 0)
            return;
        std::fprintf(stderr, "%sБлок %d из %d, качество связи %d%%%s", liveLine_ ? "\r" : "",
                     position + 1, maximum, quality_, liveLine_ ? "\033[K" : "\n");
        lineOpen_ = liveLine_;
    });
    // The handler captures the link itself, not this. The destructor clears the handler before
    // link_ is destroyed, because members are destroyed after the destructor's body runs.
    MeterLink* link = link_.get();
    stop_.setHandler([link] { link->requestCancel(); });
}

CliLink::~CliLink() {
    stop_.setHandler({});
    finishProgress();
}

// The OpenPort lives to the end of the function, so it outlasts readHeaderBlocks. A port that
// fails to open yields a default HeaderBlocks carrying only its status.
HeaderBlocks CliLink::readHeader(const PortSpec& port) {
    const OpenPort open(*link_, port, kMeterLine);
    if (!open.status().ok()) {
        HeaderBlocks unread;
        unread.status = open.status();
        return unread;
    }
    return readHeaderBlocks(*link_);
}

// A newline is written only for a line left open, so a second call, or output that is not on a
// terminal, adds nothing.
void CliLink::finishProgress() {
    if (lineOpen_)
        std::fputc('\n', stderr);
    lineOpen_ = false;
}

void printHardwareMessage(const QList<Status>& ports) {
    const StatusMessage message = unavailablePortsMessage(ports);
    if (message.isEmpty())
        return;
    // Its lines as the window shows them: the first is the one scripts look for.
    std::fprintf(stderr, "%s %s\n", qPrintable(message.caption), qPrintable(message.text));
}

// Cancelled prints "Прервано." and gives 130. PortUnavailable prints the hardware message for this
// one status and gives 1. Any other failure prints its status line and gives 1.
int exitCodeFor(const Status& result) {
    switch (result.code()) {
    case StatusCode::Ok:
        return kExitOk;
    case StatusCode::Cancelled:
        return interrupted();
    case StatusCode::PortUnavailable:
        printHardwareMessage({result});
        return kExitFailure;
    default:
        break;
    }
    std::fprintf(stderr, "%s\n", qPrintable(statusLine(result)));
    return kExitFailure;
}

// This stops at the first port with a bad address; exitCode is written only on failure.
bool checkPortAddresses(const QList<PortSpec>& ports, int& exitCode) {
    for (const PortSpec& port : ports) {
        if (!port.badAddress.isEmpty()) {
            exitCode = usageError(badPortAddressMessage(port.badAddress));
            return false;
        }
    }
    return true;
}

// A missing or empty --port is a usage error. A given name is resolved through the table, and the
// result is then checked for a wrong address.
bool requirePort(const Arguments& args, const PortTable& ports, PortSpec& port, int& exitCode) {
    const QString name = args.value(QStringLiteral("port"));
    if (!name.isEmpty()) {
        port = ports.resolve(name);
        return checkPortAddresses({port}, exitCode);
    }
    exitCode = usageError(QStringLiteral("нужен параметр --port"));
    return false;
}

// ms is reset first, so an absent option leaves 0. The range is inclusive at both ends, and
// "--byte-timeout 20" or "--byte-timeout abc" gives the usage error.
bool byteTimeoutOption(const Arguments& args, int& ms, int& exitCode) {
    ms = 0;
    const QString option = QStringLiteral("byte-timeout");
    if (!args.has(option))
        return true;
    bool number = false;
    const int value = args.value(option).toInt(&number);
    if (number && value >= kMinByteTimeoutMs && value <= kMaxByteTimeoutMs) {
        ms = value;
        return true;
    }
    exitCode = usageError(QStringLiteral("--byte-timeout: нужно число миллисекунд от %1 до %2")
                              .arg(kMinByteTimeoutMs)
                              .arg(kMaxByteTimeoutMs));
    return false;
}

// Positional words are checked first, then --byte-timeout, then --port. The && stops at the first
// failure, so only one usage error is printed.
bool portOnlyArguments(const Arguments& args, const PortTable& ports, PortSpec& port,
                       int& byteTimeoutMs, int& exitCode) {
    if (!args.positional.isEmpty()) {
        exitCode = usageError(QStringLiteral("лишний аргумент %1").arg(args.positional.first()));
        return false;
    }
    return byteTimeoutOption(args, byteTimeoutMs, exitCode) &&
           requirePort(args, ports, port, exitCode);
}

} // namespace kelvo::cli
