#include "report_output.h"

#include <cstdio>

#include <QDateTime>

#include "cli_arguments.h"
#include "cli_output.h"
#include "reports/current_readings_report.h"
#include "reports/report_assembly.h"
#include "reports/report_pdf.h"

namespace kelvo::cli {

int writeReportFile(BandReport& report, const QString& path, const QString& title) {
    if (const Status written = writeReportPdf(report, path, title); !written.ok()) {
        std::fprintf(stderr, "Не удалось записать файл %s\n%s\n", qPrintable(escapedText(path)),
                     qPrintable(written.cause()));
        return kExitFailure;
    }
    std::fprintf(stderr, "%s\n", qPrintable(escapedText(path)));
    return kExitOk;
}

int writeCurrentReadingsReport(const MeterHeader& header, const QString& path) {
    const std::unique_ptr<BandReport> report =
        buildCurrentReadingsReport(header, QDateTime::currentDateTime());
    if (!report) {
        std::fprintf(stderr, "%s\n", qPrintable(kNoReportForm));
        return kExitFailure;
    }
    return writeReportFile(*report, path, QStringLiteral("Текущие показания"));
}

} // namespace kelvo::cli
