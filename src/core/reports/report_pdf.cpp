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

bool writeReportPdf(BandReport& report, const QString& path, const QString& title, QString& error) {
    const QByteArray pdf = reportPdf(report, title);
    if (pdf.isEmpty()) {
        error = QStringLiteral("Не удалось построить отчет");
        return false;
    }
    const WriteResult written = writeFileSafely(path, pdf, WriteMode::Replace);
    if (!written.ok)
        error = written.cause;
    return written.ok;
}

} // namespace kelvo
