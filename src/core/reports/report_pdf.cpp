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
        if (report.print(writer) == 0)
            return {};
    }
    return buffer.data();
}

Status writeReportPdf(BandReport& report, const QString& path, const QString& title) {
    const QByteArray pdf = reportPdf(report, title);
    if (report.stopRequested && report.stopRequested())
        return {StatusCode::Cancelled};
    if (pdf.isEmpty())
        return {StatusCode::StorageFailed, QStringLiteral("Не удалось построить отчет")};
    const WriteResult written = writeOutputFile(path, pdf);
    if (!written.ok)
        return {StatusCode::StorageFailed, written.cause};
    return {};
}

} // namespace kelvo
