/*
 * Shows a band report in a maximised, modal print preview with an extra tool-bar command that
 * writes the report to a PDF file. showReportPreview sets up a high-resolution, full-page printer
 * and connects the dialog's paintRequested to report.print, so every repaint of the preview draws
 * the report afresh. saveAsPdf asks for an output name through the dialog seam, starting from a
 * name built from the title, and shows an error box with the cause when the write fails.
 */
#include "report_preview.h"

#include <QAction>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include "dialog_seam.h"
#include "messages/status_messages.h"
#include "reports/band_report.h"
#include "reports/report_pdf.h"

namespace kelvo {
namespace {

void saveAsPdf(QWidget* owner, BandReport& report, const QString& title) {
    FileRequest request;
    request.owner = owner;
    request.caption = QStringLiteral("Сохранить отчет в PDF");
    request.directory = reportPdfFileName(title);
    request.filter = QStringLiteral("Документы PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString path = askOutputFileName(request);
    // An empty path means the user cancelled, so nothing is written and no message shows.
    if (path.isEmpty())
        return;
    if (const Status written = writeReportPdf(report, path, title); !written.ok())
        showMessage(owner,
                    QStringLiteral("Не удалось сохранить отчет в файл %1\n%2")
                        .arg(path, statusCause(written)),
                    QStringLiteral("Ошибка."), QMessageBox::Critical);
}

} // namespace

void showReportPreview(QWidget* owner, BandReport& report, const QString& title) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setDocName(title);
    QPrintPreviewDialog preview(&printer, owner);
    preview.setObjectName(QStringLiteral("reportPreview"));
    preview.setWindowTitle(title);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* target) {
                         // The layouts measure from the paper's edge.
                         target->setFullPage(true);
                         report.print(*target);
                     });
    // Without a tool bar the save command is simply not added; preview and printing still work.
    if (auto* toolBar = preview.findChild<QToolBar*>()) {
        toolBar->addSeparator();
        QAction* save = toolBar->addAction(QStringLiteral("Сохранить PDF…"));
        save->setObjectName(QStringLiteral("savePdfAction"));
        // The references to preview and report stay valid because the action lives inside the
        // preview, which exists on this stack frame until exec returns; passing the preview as
        // owner keeps the file dialog and any error box above it.
        QObject::connect(save, &QAction::triggered, &preview,
                         [&preview, &report, title] { saveAsPdf(&preview, report, title); });
    }
    // Shown by exec() itself: a dialog already visible would not become modal.
    preview.setWindowState(Qt::WindowMaximized);
    preview.exec();
}

} // namespace kelvo
