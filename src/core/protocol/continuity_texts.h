// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QDate>
#include <QString>

#include "continuity_check.h"

namespace kelvo {

// What a finding is, in the words of the list of findings: "пропуск суток", "уменьшение итогов".
QString findingCodeName(FindingCode code);

// The line under the data table: "Архив без пропусков", or the number of findings of each code
// that has any, gaps first: "Пропусков: 2, уменьшений итогов: 1".
QString continuityCountsText(const std::vector<ContinuityFinding>& findings);

// The line a report prints under a heading for the days `first` to `last`: the days (or hours)
// of the gaps that fall among them, and the other findings that touch them, for instance
// "Пропущено суток: 3; уменьшений итогов: 1". Empty when none does.
QString printedFindingsText(const std::vector<ContinuityFinding>& findings, bool hourly,
                            const QDate& first, const QDate& last);

} // namespace kelvo
