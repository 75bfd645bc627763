/*
 * Builds the (caption, value) rows of the current readings window from a decoded header, and the
 * text shown when a variant has none. The serial number comes first. Next come the window rows
 * from meterValueRows, then battery, ambient temperature, operating hours and the given moment.
 */
#include "current_values.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "meter_values.h"

namespace kelvo {

bool currentValueRows(const MeterHeader& h, const QDateTime& now,
                      QList<QPair<QString, QString>>& rows) {
    // A header of no variant, or of a variant that shows no meter values, leaves `rows` untouched
    // and returns false.
    if (!h.variant || !showsMeterValues(*h.variant))
        return false;
    // Assigning rather than appending drops whatever rows the caller passed in.
    rows = {qMakePair(QStringLiteral("Серийный номер"), QString::number(h.meterNumber))};
    rows << meterValueRows(h, MeterValueView::CurrentReadingsWindow)
         << qMakePair(QStringLiteral("Батарея (Вольт)"), fixedText(h.batteryVolts, 5, 2))
         << qMakePair(QStringLiteral("Темпер. окр. среды (oC)"), fixedText(h.ambientTemp, 5, 1))
         << qMakePair(QStringLiteral("Наработка (ч)"), QString::number(h.operatingHours))
         << qMakePair(QStringLiteral("Время"),
                      dateText(now.date()) + QStringLiteral("   ") + timeText(now.time()));
    return true;
}

QString noCurrentValuesText(const MeterHeader& header) {
    const QString variant = variantName(header.variant);
    return variant.isEmpty()
               ? QStringLiteral("Для этого прибора текущие показания не читаются")
               : QStringLiteral("Для прибора %1 текущие показания не читаются").arg(variant);
}

} // namespace kelvo
