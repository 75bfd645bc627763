#pragma once

#include "link/meter_link.h"
#include "link/open_port.h"
#include "protocol/archive_request.h"
#include "protocol/header_reader.h"
#include "protocol/meter_line.h"

namespace kelvo::test {

// A request run as the program runs it: its port held open from its first block to its last.
inline ArchiveReading runOnPort(MeterLink& link, const PortSpec& port,
                                const ArchiveRequest& request) {
    const OpenPort open(link, port, kMeterLine);
    if (!open.status().ok()) {
        ArchiveReading refused;
        refused.status = open.status();
        return refused;
    }
    return runArchiveRequest(link, request, {});
}

// The header blocks alone, the same way.
inline HeaderBlocks headerOnPort(MeterLink& link, const PortSpec& port) {
    const OpenPort open(link, port, kMeterLine);
    if (!open.status().ok()) {
        HeaderBlocks refused;
        refused.status = open.status();
        return refused;
    }
    return readHeaderBlocks(link);
}

} // namespace kelvo::test
