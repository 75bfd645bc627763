#pragma once

#include <span>

#include <QList>
#include <QPair>
#include <QString>

#include "meter_header.h"

namespace kelvo {

// One row of a view of the header that R1K and R2K meters share: its caption on each variant
// (null where that variant has no such row) and the text of its value.
struct VariantRow {
    const char* r1kCaption; // UTF-8
    const char* r2kCaption; // UTF-8
    QString (*text)(const MeterHeader& header);
};

// The (caption, value) rows of `table` for the header's variant, which is R1K or R2K.
QList<QPair<QString, QString>> variantRows(std::span<const VariantRow> table,
                                           const MeterHeader& header);

// A running total (fixed 12/3) and a pulse weight (fixed 12/2), as every header view shows them.
QString totalText(float value);
QString weightText(float value);

} // namespace kelvo
