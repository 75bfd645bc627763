/*
 * Builds card cell images and writes each one as a chip file of a card folder. The demo card uses
 * two meter cells taken from generated hourly memory and one cleared cell.
 */
#include "card_images.h"

#include <QDir>

#include "card/card_image_folder.h"
#include "messages/status_messages.h"
#include "protocol/variant.h"
#include "storage/safe_write.h"

namespace kelvo {

CellImage meterCell(const ImageOptions& options) {
    return generateMeterImages(options).hourly;
}

CellImage clearedCell() {
    // A cleared cell is all 0xFF except its first byte, which carries the cleared marker.
    CellImage cell(kCellSize, 0xFF);
    cell[0] = kClearedCellMarker;
    return cell;
}

bool writeCardCell(const QString& folder, int chip, const CellImage& cell, QString& error) {
    const QString path = CardImageFolder::chipFileName(folder, chip);
    // Replace mode overwrites an existing chip file; on failure, the message names the path and
    // the status cause.
    const Status written = writeFileSafely(
        path, QByteArray(reinterpret_cast<const char*>(cell.data()), qsizetype(cell.size())),
        WriteMode::Replace);
    if (!written.ok())
        error = QStringLiteral("Не удается записать %1: %2").arg(path, statusCause(written));
    return written.ok();
}

bool writeDemoCard(const QString& folder, QString& error) {
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("Не удается создать папку %1").arg(folder);
        return false;
    }
    ImageOptions r1k;
    r1k.meterNumber = 1234;
    r1k.hours = 24 * 7;
    ImageOptions r2k;
    r2k.variant = Variant::R2K;
    r2k.meterNumber = 515;
    r2k.hours = 24 * 5 + 6;
    // The && chain stops at the first failing chip, leaving error set by that chip; chips written
    // before it stay on disk.
    return writeCardCell(folder, 2, meterCell(r1k), error) &&
           writeCardCell(folder, 3, meterCell(r2k), error) &&
           writeCardCell(folder, 4, clearedCell(), error);
}

} // namespace kelvo
