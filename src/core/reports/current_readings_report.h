#pragma once

#include <memory>

#include <QDateTime>

#include "band_report.h"
#include "protocol/meter_header.h"

namespace kelvo {

// The one-page report of a meter's current readings and settings, printed at `printedAt`.
// Null for a variant without such a report (R3K, unknown codes).
std::unique_ptr<BandReport> buildCurrentReadingsReport(const MeterHeader& header,
                                                       const QDateTime& printedAt);

} // namespace kelvo
