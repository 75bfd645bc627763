// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace kelvo {

// The form of a noun that agrees with `count` as Russian has it: `one` for 1, 21, 101; `few`
// for 2-4, 22-24; `many` for 11-14 and the rest.
QString countNoun(qsizetype count, const QString& one, const QString& few, const QString& many);
// The count, a blank and that noun: "1 сутки", "3 суток", "22 часа".
QString countText(qsizetype count, const QString& one, const QString& few, const QString& many);

} // namespace kelvo
