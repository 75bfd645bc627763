#include "integrators.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "common/read_time.h"
#include "variant_rows.h"

namespace kelvo {
namespace {

// The rows every variant starts with.
void addIdentity(const MeterHeader& h, IntegratorPanel& panel) {
    panel.rows << qMakePair(QStringLiteral("No"), QString::number(h.meterNumber))
               << qMakePair(QStringLiteral("Наработка (ч.)"), QString::number(h.operatingHours));
}

// Between the identity and the tail: the totals, temperatures and pulse weights.
const VariantRow kValueRows[] = {
    {"Q (Гкал)", "Q1 (Гкал)", [](const MeterHeader& h) { return totalText(h.heat1); }},
    {"t1 (oC)", "t1 (oC)",
     [](const MeterHeader& h) { return sensorTemperatureText(h, h.temp1, 0); }},
    {"t2 (oC)", "t2 (oC)",
     [](const MeterHeader& h) { return sensorTemperatureText(h, h.temp2, 1); }},
    {"V1 (m3)", "V1 (m3)", [](const MeterHeader& h) { return totalText(h.volume1); }},
    {"V2 (m3)", "V2 (m3)", [](const MeterHeader& h) { return totalText(h.volume2); }},
    {nullptr, "Q2 (Гкал)", [](const MeterHeader& h) { return totalText(h.heat2); }},
    {"V3 (m3)", "V3 (m3)", [](const MeterHeader& h) { return totalText(h.volume3); }},
    {"V4 (m3)", nullptr, [](const MeterHeader& h) { return totalText(h.volume4); }},
    {"M1 (т)", "M1 (т)", [](const MeterHeader& h) { return totalText(h.mass1); }},
    {"M2 (т)", "M2 (т)", [](const MeterHeader& h) { return totalText(h.mass2); }},
    {nullptr, "M3 (т)", [](const MeterHeader& h) { return totalText(h.mass3); }},
    {"k1 (л/имп.)", "k1 (л/имп.)", [](const MeterHeader& h) { return weightText(h.pulseWeight1); }},
    {"k2 (л/имп.)", "k2 (л/имп.)", [](const MeterHeader& h) { return weightText(h.pulseWeight2); }},
    {"k3 (л/имп.)", "k3 (л/имп.)", [](const MeterHeader& h) { return weightText(h.pulseWeight3); }},
    {"k4 (л/имп.)", nullptr, [](const MeterHeader& h) { return weightText(h.pulseWeight4); }},
};

void addTail(const MeterHeader& h, IntegratorPanel& panel) {
    panel.rows << qMakePair(QStringLiteral("Батарея (В.)"), weightText(h.batteryVolts))
               << qMakePair(QStringLiteral("t окр (oC)"), fixedText(h.ambientTemp, 5, 1))
               << qMakePair(QStringLiteral("Время связи"),
                            dateTimeText(readTimeToDateTime(h.readTime)));
}

} // namespace

QString sensorTemperatureText(const MeterHeader& h, float value, int flagBit) {
    return (h.sensorFlags >> flagBit) & 1 ? QStringLiteral("Не подключен.")
                                          : fixedText(value, 5, 2);
}

bool integratorPanel(const MeterHeader& h, IntegratorPanel& panel) {
    panel = {};
    switch (h.variantCode) {
    case kVariantR3K:
        panel.caption = QStringLiteral("KELVO-3 R3K");
        addIdentity(h, panel);
        return true;
    case kVariantR1K:
    case kVariantR2K:
        panel.caption = h.variantCode == kVariantR1K ? QStringLiteral("KELVO-3 R1K")
                                                     : QStringLiteral("KELVO-3 R2K");
        addIdentity(h, panel);
        panel.rows << variantRows(kValueRows, h);
        addTail(h, panel);
        return true;
    default:
        return false;
    }
}

} // namespace kelvo
