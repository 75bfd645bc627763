#pragma once

#include <QString>

#include "protocol/meter_header.h"
#include "reports/band_report.h"

namespace kelvo::cli {

// Writes the report's PDF to `path` and names it on stderr; returns the exit code.
int writeReportFile(BandReport& report, const QString& path, const QString& title);
// The current readings report of `header`, printed now; exit 1 with the message when the
// meter's variant has no such report.
int writeCurrentReadingsReport(const MeterHeader& header, const QString& path);

} // namespace kelvo::cli
