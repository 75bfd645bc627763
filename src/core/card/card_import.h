#pragma once

#include <QStringList>

#include "card_chips.h"
#include "protocol/archive_record.h"
#include "protocol/meter_header.h"

namespace kelvo {

struct CardCellContents {
    MeterHeader header;
    RecordList records;      // in the order of their slots
    QStringList hourlyDates; // each date once, in the order it first occurs in the cell
};

// Whether a whole cell is a meter's archive; a cleared or never written cell is not, and its
// bytes would decode into nonsense.
bool cellHoldsData(const CellImage& cell);

// Decodes a whole cell. The header starts from `current`: what the cell does not carry (the
// second heat total, the third temperature and mass, the sensor flags) stays.
CardCellContents decodeCardCell(const CellImage& cell, const MeterHeader& current);

} // namespace kelvo
