#pragma once

#include <QString>

#include "card/card_import.h"
#include "meter_images.h"

namespace kelvo {

// A cell as a meter leaves it on the card: its hourly memory, header included.
CellImage meterCell(const ImageOptions& options);
// A cell the card manager has cleared.
CellImage clearedCell();

// Writes `cell` as the image of `chip` in a card folder; false with the cause.
bool writeCardCell(const QString& folder, int chip, const CellImage& cell, QString& error);

// The demo card: an R1K meter 1234 in chip 2, an R2K meter 515 in chip 3, chip 4 cleared,
// chips 5 to 7 absent. Makes the folder when it is missing.
bool writeDemoCard(const QString& folder, QString& error);

} // namespace kelvo
