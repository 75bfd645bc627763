// SPDX-License-Identifier: GPL-3.0-or-later
#include "count_text.h"

namespace kelvo {

QString countNoun(qsizetype count, const QString& one, const QString& few, const QString& many) {
    // Trace of 112: lastTwo is 12 and last is 2. The `few` test excludes 12 to 14, so `many` wins.
    // For 21, last is 1 and lastTwo is 21, so the result is `one`.
    const qsizetype lastTwo = count % 100;
    const qsizetype last = count % 10;
    if (last == 1 && lastTwo != 11)
        return one;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return few;
    return many;
}

QString countText(qsizetype count, const QString& one, const QString& few, const QString& many) {
    return QString::number(count) + QLatin1Char(' ') + countNoun(count, one, few, many);
}

} // namespace kelvo
