/*
 * Turns a shared VariantRow table into caption and value rows for a header, and formats running
 * totals and pulse weights as fixed-point text.
 */
#include "variant_rows.h"

#include "common/number_text.h"
#include "variant.h"

namespace kelvo {

QList<QPair<QString, QString>> variantRows(std::span<const VariantRow> table,
                                           const MeterHeader& header) {
    const bool r2k = header.variantCode == kVariantR2K;
    QList<QPair<QString, QString>> rows;
    for (const VariantRow& row : table) {
        // Any code other than kVariantR2K takes the R1K caption; a row whose chosen caption is
        // null is skipped.
        if (const char* caption = r2k ? row.r2kCaption : row.r1kCaption)
            rows << qMakePair(QString::fromUtf8(caption), row.text(header));
    }
    return rows;
}

QString totalText(float value) {
    return fixedText(value, 12, 3);
}

QString weightText(float value) {
    return fixedText(value, 12, 2);
}

} // namespace kelvo
