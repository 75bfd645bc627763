#include "integrators.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "common/read_time.h"

namespace kelvo {
namespace {

QString total(float value) {
    return fixedText(value, 12, 3);
}
QString weight(float value) {
    return fixedText(value, 12, 2);
}

// The rows every variant starts with.
void addIdentity(const MeterHeader& h, IntegratorPanel& panel) {
    panel.rows << qMakePair(QStringLiteral("No"), QString::number(h.meterNumber))
               << qMakePair(QStringLiteral("Наработка (ч.)"), QString::number(h.operatingHours));
}

void addTail(const MeterHeader& h, IntegratorPanel& panel) {
    panel.rows << qMakePair(QStringLiteral("Батарея (В.)"), weight(h.batteryVolts))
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
        panel.caption = QStringLiteral("KELVO-3 R1K");
        addIdentity(h, panel);
        panel.rows << qMakePair(QStringLiteral("Q (Гкал)"), total(h.heat1))
                   << qMakePair(QStringLiteral("t1 (oC)"), sensorTemperatureText(h, h.temp1, 0))
                   << qMakePair(QStringLiteral("t2 (oC)"), sensorTemperatureText(h, h.temp2, 1))
                   << qMakePair(QStringLiteral("V1 (m3)"), total(h.volume1))
                   << qMakePair(QStringLiteral("V2 (m3)"), total(h.volume2))
                   << qMakePair(QStringLiteral("V3 (m3)"), total(h.volume3))
                   << qMakePair(QStringLiteral("V4 (m3)"), total(h.volume4))
                   << qMakePair(QStringLiteral("M1 (т)"), total(h.mass1))
                   << qMakePair(QStringLiteral("M2 (т)"), total(h.mass2))
                   << qMakePair(QStringLiteral("k1 (л/имп.)"), weight(h.pulseWeight1))
                   << qMakePair(QStringLiteral("k2 (л/имп.)"), weight(h.pulseWeight2))
                   << qMakePair(QStringLiteral("k3 (л/имп.)"), weight(h.pulseWeight3))
                   << qMakePair(QStringLiteral("k4 (л/имп.)"), weight(h.pulseWeight4));
        addTail(h, panel);
        return true;
    case kVariantR2K:
        panel.caption = QStringLiteral("KELVO-3 R2K");
        addIdentity(h, panel);
        panel.rows << qMakePair(QStringLiteral("Q1 (Гкал)"), total(h.heat1))
                   << qMakePair(QStringLiteral("t1 (oC)"), sensorTemperatureText(h, h.temp1, 0))
                   << qMakePair(QStringLiteral("t2 (oC)"), sensorTemperatureText(h, h.temp2, 1))
                   << qMakePair(QStringLiteral("V1 (m3)"), total(h.volume1))
                   << qMakePair(QStringLiteral("V2 (m3)"), total(h.volume2))
                   << qMakePair(QStringLiteral("Q2 (Гкал)"), total(h.heat2))
                   << qMakePair(QStringLiteral("V3 (m3)"), total(h.volume3))
                   << qMakePair(QStringLiteral("M1 (т)"), total(h.mass1))
                   << qMakePair(QStringLiteral("M2 (т)"), total(h.mass2))
                   << qMakePair(QStringLiteral("M3 (т)"), total(h.mass3))
                   << qMakePair(QStringLiteral("k1 (л/имп.)"), weight(h.pulseWeight1))
                   << qMakePair(QStringLiteral("k2 (л/имп.)"), weight(h.pulseWeight2))
                   << qMakePair(QStringLiteral("k3 (л/имп.)"), weight(h.pulseWeight3));
        addTail(h, panel);
        return true;
    default:
        return false;
    }
}

} // namespace kelvo
