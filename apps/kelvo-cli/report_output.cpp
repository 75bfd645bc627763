/*
 * Checks report output paths before anything is written, and writes reports as PDF files for the
 * command line. The archive and current-readings writers each build a BandReport and hand it to
 * writeReportFile. That function wires the stop signals into the report, draws the PDF and turns
 * its Status into an exit code. On success it names the written path on stderr.
 */
#include "report_output.h"

#include <sys/stat.h>

#include <cstdio>

#include <QDateTime>
#include <QFile>

#include "cli_arguments.h"
#include "cli_output.h"
#include "messages/status_messages.h"
#include "reports/current_readings_report.h"
#include "reports/report_assembly.h"
#include "reports/report_pdf.h"
#include "storage/kept_files.h"

namespace kelvo::cli {

int outputPathError(const QString& output, const QString& input, const QString& option) {
    if (output.isEmpty())
        return usageError(QStringLiteral("нужен файл для --%1").arg(option));
    struct stat out {};
    struct stat in {};
    // Device and inode are compared rather than the path text, so the data file reached through a
    // link or another spelling is still caught; if either stat fails, as for an output not yet
    // created, this check passes.
    if (::stat(QFile::encodeName(output).constData(), &out) == 0 &&
        ::stat(QFile::encodeName(input).constData(), &in) == 0 && out.st_dev == in.st_dev &&
        out.st_ino == in.st_ino)
        return usageError(
            QStringLiteral("Файл вывода совпадает с файлом данных: %1").arg(escapedText(output)));
    if (isKeptFile(output))
        return usageError(escapedText(keptFileOutputMessage(output)));
    return kExitOk;
}

int sameOutputsError(const QString& first, const QString& second) {
    if (sameOutputFile(first, second))
        return usageError(escapedText(sameOutputsMessage(second)));
    return kExitOk;
}

int writeReportFile(BandReport& report, const QString& path, const QString& title,
                    const StopSignals& stop) {
    // The lambda keeps a reference to stop, so the StopSignals object must outlive every call of
    // report.stopRequested.
    report.stopRequested = [&stop] { return stop.stopped(); };
    const Status written = writeReportPdf(report, path, title);
    // A cancelled drawing is reported as an interruption, not as a write failure, so no "cannot
    // write" message is printed.
    if (written == StatusCode::Cancelled)
        return interrupted();
    if (!written.ok()) {
        printLine(QStringLiteral("Не удалось записать файл %1").arg(path));
        printLine(statusCause(written));
        return kExitFailure;
    }
    std::fprintf(stderr, "%s\n", qPrintable(escapedText(path)));
    return kExitOk;
}

int writeArchiveReport(const RecordList& records, const MeterHeader& header,
                       const ReportDescription& description, const ReportChoice& choice,
                       const QString& path, const StopSignals& stop) {
    const AssembledReport assembled = assembleArchiveReport(records, header, description, choice);
    if (!assembled.report) {
        printLine(assembled.error);
        return kExitFailure;
    }
    // A stop that arrives while the report is being assembled is caught here, before any drawing
    // starts.
    if (stop.stopped())
        return interrupted();
    return writeReportFile(*assembled.report, path, QStringLiteral("Отчет"), stop);
}

int writeCurrentReadingsReport(const MeterHeader& header, const QString& path,
                               const StopSignals& stop) {
    const std::unique_ptr<BandReport> report =
        buildCurrentReadingsReport(header, QDateTime::currentDateTime());
    if (!report) {
        // The current-readings report gets one fixed message on stderr, while an archive report
        // prints the error that assembly gave.
        std::fprintf(stderr, "%s\n", qPrintable(kNoReportForm));
        return kExitFailure;
    }
    return writeReportFile(*report, path, QStringLiteral("Текущие показания"), stop);
}

} // namespace kelvo::cli
