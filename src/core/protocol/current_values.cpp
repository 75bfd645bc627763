#include "current_values.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "integrators.h"
#include "variant_rows.h"

namespace kelvo {
namespace {

// The rows of the window, the time of the reading aside.
const VariantRow kRows[] = {
    {"Серийный номер", "Серийный номер",
     [](const MeterHeader& h) { return QString::number(h.meterNumber); }},
    {"Тепловая энергия (Гкал)", "Тепловая энергия 1 (Гкал)",
     [](const MeterHeader& h) { return totalText(h.heat1); }},
    {"Температура 1 (oC)", "Температура 1 (oC)",
     [](const MeterHeader& h) { return sensorTemperatureText(h, h.temp1, 0); }},
    {"Температура 2 (oC)", "Температура 2 (oC)",
     [](const MeterHeader& h) { return sensorTemperatureText(h, h.temp2, 1); }},
    {"Объем 1 (m3)", "Объем 1 (m3)", [](const MeterHeader& h) { return totalText(h.volume1); }},
    {"Объем 2 (m3)", "Объем 2 (m3)", [](const MeterHeader& h) { return totalText(h.volume2); }},
    {nullptr, "Тепловая энергия 2 (Гкал)", [](const MeterHeader& h) { return totalText(h.heat2); }},
    {"Объем 3 (m3)", "Объем 3 (m3)", [](const MeterHeader& h) { return totalText(h.volume3); }},
    {"Объем 4 (m3)", nullptr, [](const MeterHeader& h) { return totalText(h.volume4); }},
    {"Масса 1 (т)", "Масса 1 (т)", [](const MeterHeader& h) { return totalText(h.mass1); }},
    {"Масса 2 (т)", "Масса 2 (т)", [](const MeterHeader& h) { return totalText(h.mass2); }},
    {"k1 (л/имп)", "k1 (л/имп)", [](const MeterHeader& h) { return weightText(h.pulseWeight1); }},
    {"k2 (л/имп)", "k2 (л/имп)", [](const MeterHeader& h) { return weightText(h.pulseWeight2); }},
    {"k3 (л/имп)", "k3 (л/имп)", [](const MeterHeader& h) { return weightText(h.pulseWeight3); }},
    {"k4 (л/имп)", nullptr, [](const MeterHeader& h) { return weightText(h.pulseWeight4); }},
    {"Батарея (Вольт)", "Батарея (Вольт)",
     [](const MeterHeader& h) { return fixedText(h.batteryVolts, 5, 2); }},
    {"Темпер. окр. среды (oC)", "Темпер. окр. среды (oC)",
     [](const MeterHeader& h) { return fixedText(h.ambientTemp, 5, 1); }},
    {"Наработка (ч)", "Наработка (ч)",
     [](const MeterHeader& h) { return QString::number(h.operatingHours); }},
};

} // namespace

bool currentValueRows(const MeterHeader& h, const QDateTime& now,
                      QList<QPair<QString, QString>>& rows) {
    if (h.variantCode != kVariantR1K && h.variantCode != kVariantR2K)
        return false;
    rows = variantRows(kRows, h);
    rows << qMakePair(QStringLiteral("Время"),
                      dateText(now.date()) + QStringLiteral("   ") + timeText(now.time()));
    return true;
}

} // namespace kelvo
