/*
 * Paints a BandReport into an in-memory PDF, writes it out, and proposes a file name for it.
 * reportPdf renders into a QBuffer. writeReportPdf checks for a stop before it checks for an empty
 * result, so a report that was stopped is reported as Cancelled rather than as a failure.
 */
#include "report_pdf.h"

#include <QBuffer>
#include <QPdfWriter>

#include "storage/safe_write.h"

namespace kelvo {

QByteArray reportPdf(BandReport& report, const QString& title) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Архив показаний KELVO-3"));
        writer.setResolution(600);
        // A print that returns 0 counts as failed and yields an empty array.
        if (report.print(writer) == 0)
            return {};
    }
    return buffer.data();
}

Status writeReportPdf(BandReport& report, const QString& path, const QString& title) {
    const QByteArray pdf = reportPdf(report, title);
    // stopRequested may hold no function, so it is tested before it is called.
    if (report.stopRequested && report.stopRequested())
        return {StatusCode::Cancelled};
    if (pdf.isEmpty())
        return {StatusCode::StorageFailed, QStringLiteral("Не удалось построить отчет")};
    return writeOutputFile(path, pdf);
}

QString reportPdfFileName(const QString& title) {
    QString name;
    for (const QChar c : title) {
        if (c.unicode() >= 0x20 && !QStringLiteral("\\/:*?\"<>|").contains(c))
            name += c;
    }
    // Windows drops a trailing dot or space itself, which would leave ".pdf" hanging.
    name = name.simplified();
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    return name.trimmed() + QStringLiteral(".pdf");
}

} // namespace kelvo
