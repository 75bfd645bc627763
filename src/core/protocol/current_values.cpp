#include "current_values.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "integrators.h"

namespace kelvo {

bool currentValueRows(const MeterHeader& h, const QDateTime& now,
                      QList<QPair<QString, QString>>& rows) {
    const bool r2k = h.variantCode == kVariantR2K;
    if (h.variantCode != kVariantR1K && !r2k)
        return false;
    const auto total = [](float v) { return fixedText(v, 12, 3); };
    const auto weight = [](float v) { return fixedText(v, 12, 2); };
    rows.clear();
    rows << qMakePair(QStringLiteral("Серийный номер"), QString::number(h.meterNumber))
         << qMakePair(r2k ? QStringLiteral("Тепловая энергия 1 (Гкал)")
                          : QStringLiteral("Тепловая энергия (Гкал)"),
                      total(h.heat1))
         << qMakePair(QStringLiteral("Температура 1 (oC)"), sensorTemperatureText(h, h.temp1, 0))
         << qMakePair(QStringLiteral("Температура 2 (oC)"), sensorTemperatureText(h, h.temp2, 1))
         << qMakePair(QStringLiteral("Объем 1 (m3)"), total(h.volume1))
         << qMakePair(QStringLiteral("Объем 2 (m3)"), total(h.volume2));
    if (r2k) {
        rows << qMakePair(QStringLiteral("Тепловая энергия 2 (Гкал)"), total(h.heat2))
             << qMakePair(QStringLiteral("Объем 3 (m3)"), total(h.volume3));
    } else {
        rows << qMakePair(QStringLiteral("Объем 3 (m3)"), total(h.volume3))
             << qMakePair(QStringLiteral("Объем 4 (m3)"), total(h.volume4));
    }
    rows << qMakePair(QStringLiteral("Масса 1 (т)"), total(h.mass1))
         << qMakePair(QStringLiteral("Масса 2 (т)"), total(h.mass2))
         << qMakePair(QStringLiteral("k1 (л/имп)"), weight(h.pulseWeight1))
         << qMakePair(QStringLiteral("k2 (л/имп)"), weight(h.pulseWeight2))
         << qMakePair(QStringLiteral("k3 (л/имп)"), weight(h.pulseWeight3));
    if (!r2k)
        rows << qMakePair(QStringLiteral("k4 (л/имп)"), weight(h.pulseWeight4));
    rows << qMakePair(QStringLiteral("Батарея (Вольт)"), fixedText(h.batteryVolts, 5, 2))
         << qMakePair(QStringLiteral("Темпер. окр. среды (oC)"), fixedText(h.ambientTemp, 5, 1))
         << qMakePair(QStringLiteral("Наработка (ч)"), QString::number(h.operatingHours))
         << qMakePair(QStringLiteral("Время"),
                      dateText(now.date()) + QStringLiteral("   ") + timeText(now.time()));
    return true;
}

} // namespace kelvo
