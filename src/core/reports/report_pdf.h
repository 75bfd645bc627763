#pragma once

#include <QByteArray>
#include <QString>

#include "band_report.h"
#include "common/status.h"

namespace kelvo {

// The report as a PDF document, its fonts embedded; empty when it could not be painted.
QByteArray reportPdf(BandReport& report, const QString& title);
// Writes the report's PDF to `path` through writeOutputFile, on the disk when this returns
// Ok; Cancelled, with nothing written, when the report's stopRequested ended it; StorageFailed
// with the cause otherwise.
Status writeReportPdf(BandReport& report, const QString& path, const QString& title);
// The name a save proposes for the report titled `title`: the title without the characters
// FAT and NTFS refuse (a USB stick takes it as it is), and ".pdf".
QString reportPdfFileName(const QString& title);

} // namespace kelvo
