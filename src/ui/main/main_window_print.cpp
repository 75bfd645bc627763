// The print command: the range or the days to print, then the report's preview.
#include "main_window.h"

#include <QAction>

#include "dialog_seam.h"
#include "dialogs/print_range_dialog.h"
#include "protocol/archive_kind.h"
#include "reports/report_assembly.h"
#include "reports/report_headings.h"
#include "reports/report_selection.h"
#include "session/archive_session.h"
#include "views/report_preview.h"

namespace kelvo {

void MainWindow::connectPrintCommands() {
    // The print action is created in createMenus, which must run before this connection is made.
    connect(printAction_, &QAction::triggered, this, &MainWindow::printReport);
}

// Does nothing when no records are loaded. If recordDates fails, a warning is shown and no dialog
// opens. An hourly kind asks from the session's hourly dates; any other kind asks for a range
// between the first and last date found.
void MainWindow::printReport() {
    const RecordList& records = session_.records();
    if (records.empty())
        return;
    const MeterHeader& header = session_.header();
    QList<QDate> dates;
    QString error;
    if (!recordDates(records, dates, error)) {
        showMessage(this, error, QStringLiteral("Ошибка."), QMessageBox::Warning);
        return;
    }
    PrintRangeDialog& dialog = *windows_.printRange;
    const std::optional<ReportChoice> choice = isHourlyKind(header.archiveKind)
                                                   ? dialog.askHourly(session_.hourlyDates())
                                                   : dialog.askDaily(dates.first(), dates.last());
    // A cancelled dialog ends here, with nothing assembled.
    if (!choice)
        return;
    const AssembledReport assembled = assembleArchiveReport(
        records, header, archiveDescription(session_.dataFolder().path(), header.meterNumber),
        *choice);
    // A report that could not be assembled gives only its error, as information, and no preview
    // opens.
    if (!assembled.report) {
        showMessage(this, assembled.error, QString(), QMessageBox::Information);
        return;
    }
    showReportPreview(this, *assembled.report,
                      QStringLiteral("Отчет KELVO-3 ") + meterNumberText(header.meterNumber));
}

} // namespace kelvo
