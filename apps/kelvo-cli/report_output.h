#pragma once

#include <QString>

#include "common/stop_signals.h"
#include "protocol/meter_header.h"
#include "reports/band_report.h"
#include "reports/report_assembly.h"

namespace kelvo::cli {

// The usage error (kExitUsage) of an output named "", that is the data file `input` itself
// through any link, or that is any other file the program keeps (isKeptFile): writing it would
// replace an archive with a picture. kExitOk otherwise.
int outputPathError(const QString& output, const QString& input, const QString& option);
// The usage error of two outputs of one command that are one file: the second would leave
// nothing of the first. kExitOk otherwise.
int sameOutputsError(const QString& first, const QString& second);

// Writes the report's PDF to `path` and names it on stderr; returns the exit code. A stop
// signal ends the drawing between bands: nothing is written, exit 130.
int writeReportFile(BandReport& report, const QString& path, const QString& title,
                    const StopSignals& stop);
// The report `choice` asks of an archive, written as writeReportFile writes it; exit 1 with the
// message when the archive cannot make that report.
int writeArchiveReport(const RecordList& records, const MeterHeader& header,
                       const ReportDescription& description, const ReportChoice& choice,
                       const QString& path, const StopSignals& stop);
// The current readings report of `header`, printed now; exit 1 with the message when the
// meter's variant has no such report.
int writeCurrentReadingsReport(const MeterHeader& header, const QString& path,
                               const StopSignals& stop);

} // namespace kelvo::cli
