// SPDX-License-Identifier: GPL-3.0-or-later
#include "since_last_plan.h"

#include "common/date_text.h"

namespace kelvo {

// Only a valid last stored day that is not after the meter's today clears wholeArchive; every
// other case keeps the default whole read.
SinceLastPlan planSinceLastRead(const QDate& lastStored, int meterNumber, const QDate& today) {
    SinceLastPlan plan;
    const QDate& last = lastStored;
    // An invalid date means nothing is stored. The plan keeps wholeArchive true and leaves `from`
    // invalid, gaining only a note that names the meter number.
    if (!last.isValid()) {
        plan.note =
            QStringLiteral("Сохраненных суточных архивов прибора %1 нет: читается весь архив.")
                .arg(meterNumber);
        return plan;
    }
    // Same-day is allowed here: a last day equal to today reads just that day again.
    if (last > today) {
        plan.note = QStringLiteral("Сохраненный архив прибора %1 содержит запись за %2, позже "
                                   "даты прибора %3: часы прибора переведены назад, читается "
                                   "весь архив.")
                        .arg(meterNumber)
                        .arg(dateText(last), dateText(today));
        return plan;
    }
    plan.wholeArchive = false;
    plan.from = last;
    return plan;
}

} // namespace kelvo
