#pragma once

#include <QString>

#include "common/status.h"
#include "line_settings.h"
#include "port_spec.h"

namespace kelvo {

class MeterLink;

// The port of one request, open from the request's first block to its last and closed however
// the request ends: a converter on the network sees one connection per request, and one that
// serves a single connection at a time is never asked for a second while it lets go of the
// first. The link's counters start afresh once the port is opened, or failed to open, so that
// the transfer dialog shows this request's bytes and not the last one's.
class OpenPort {
public:
    OpenPort(MeterLink& link, const PortSpec& port, const LineSettings& line);
    ~OpenPort();
    OpenPort(const OpenPort&) = delete;
    OpenPort& operator=(const OpenPort&) = delete;

    // Ok, or why the port did not open (nothing is sent then).
    const Status& status() const { return status_; }

private:
    MeterLink& link_;
    Status status_;
};

} // namespace kelvo
