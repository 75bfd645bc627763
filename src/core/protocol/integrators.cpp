/*
 * Fills the integrators panel from a decoded header. It gives a caption naming the variant, then
 * the number and operating hours. For variants that show meter values, their panel rows follow,
 * then battery, ambient temperature and read time.
 */
#include "integrators.h"

#include "common/date_text.h"
#include "common/number_text.h"
#include "common/read_time.h"
#include "meter_values.h"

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
    // Reset first, so a header of no variant leaves an empty panel. A variant without meter values
    // still gets its caption and the two identity rows.
    panel = {};
    if (!h.variant)
        return false;
    panel.caption = QStringLiteral("KELVO-3 ") + variantName(*h.variant);
    addIdentity(h, panel);
    if (showsMeterValues(*h.variant)) {
        panel.rows << meterValueRows(h, MeterValueView::IntegratorsPanel);
        addTail(h, panel);
    }
    return true;
}

} // namespace kelvo
