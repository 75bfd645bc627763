/*
 * Builds the names a data file is saved under: the proposed base name from the header, and the
 * numbered paths tried when that name is taken.
 */
#include "proposed_name.h"

#include <QDir>
#include <QFileInfo>

#include "common/read_time.h"
#include "protocol/archive_kind.h"

namespace kelvo {

QString proposedFileName(const MeterHeader& header, int selectedKind) {
    const ReadTimeParts read = readTimeParts(header.readTime);
    QString name = QString::number(header.meterNumber);
    // The parts are joined with no separator, so names can coincide. Day 1 of month 12 and day 11
    // of month 2 both give "112" ahead of the year.
    for (const int part : {read.date.day(), read.date.month(), read.date.year(), read.time.hour(),
                           read.time.minute()})
        name += QString::number(part);
    if (isHourlyKind(selectedKind))
        name += QLatin1Char('h');
    return name;
}

QString numberedDataFilePath(const QString& folder, const QString& baseName, int number) {
    const QDir dir(folder);
    // Number 1 and anything below it, zero and negatives included, give the plain name.
    if (number <= 1)
        return dir.absoluteFilePath(baseName + QLatin1Char('.') + kDataFileSuffix);
    return dir.absoluteFilePath(
        QStringLiteral("%1-%2.%3").arg(baseName).arg(number).arg(kDataFileSuffix));
}

} // namespace kelvo
