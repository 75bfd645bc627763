#include "integrators.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "common/read_time.h"
#include "meter_values.h"
#include "variant.h"

namespace kelvo {
namespace {

// The rows every variant starts with.
void addIdentity(const MeterHeader& h, IntegratorPanel& panel) {
    panel.rows << qMakePair(QStringLiteral("No"), QString::number(h.meterNumber))
               << qMakePair(QStringLiteral("Наработка (ч.)"), QString::number(h.operatingHours));
}

void addTail(const MeterHeader& h, IntegratorPanel& panel) {
    panel.rows << qMakePair(QStringLiteral("Батарея (В.)"), weightText(h.batteryVolts))
               << qMakePair(QStringLiteral("t окр (oC)"), fixedText(h.ambientTemp, 5, 1))
               << qMakePair(QStringLiteral("Время связи"),
                            dateTimeText(readTimeToDateTime(h.readTime)));
}

} // namespace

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
        panel.rows << meterValueRows(h, MeterValueView::IntegratorsPanel);
        addTail(h, panel);
        return true;
    default:
        return false;
    }
}

} // namespace kelvo
