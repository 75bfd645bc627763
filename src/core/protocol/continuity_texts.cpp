// SPDX-License-Identifier: GPL-3.0-or-later
#include "continuity_texts.h"

#include <algorithm>
#include <array>
#include <functional>

#include <QStringList>

namespace kelvo {
namespace {

constexpr qint64 kHoursPerDay = 24;

// The codes after the gaps, in the order their counts are named, with the genitive plural
// that follows a count.
struct CountedCode {
    FindingCode code;
    const char* counted;
};
// After the gap count, the counts are named in this order; a code that no finding has is left out.
constexpr std::array<CountedCode, 4> kOtherCodes{{
    {FindingCode::Decrease, "уменьшений итогов"},
    {FindingCode::Duplicate, "повторов"},
    {FindingCode::Future, "записей из будущего"},
    {FindingCode::OutOfOrder, "нарушений порядка"},
}};

bool isGap(FindingCode code) {
    return code == FindingCode::MissingDays || code == FindingCode::MissingHours;
}

// A point's place on the time line in hours; a daily point takes the whole day.
qint64 firstHourOf(const QDate& date, int hour) {
    return date.toJulianDay() * kHoursPerDay + std::max(hour, 0);
}
// A daily point ends at its day's last hour, so a range of days covers them whole.
qint64 lastHourOf(const QDate& date, int hour) {
    return date.toJulianDay() * kHoursPerDay + (hour < 0 ? kHoursPerDay - 1 : hour);
}

// "Пропусков: 2" then "уменьшений итогов: 1": the first word starts the line.
QString joinedCounts(QStringList parts, const QString& separator) {
    if (parts.isEmpty())
        return QString();
    // Upper-cases the first character of the first part; every part begins with a word, so that
    // part is never empty.
    parts[0][0] = parts[0][0].toUpper();
    return parts.join(separator);
}

// For each code of kOtherCodes, counts the findings that `counts` accepts.
QStringList otherCounts(const std::vector<ContinuityFinding>& findings,
                        const std::function<bool(const ContinuityFinding&)>& counts) {
    QStringList parts;
    for (const CountedCode& other : kOtherCodes) {
        const auto n = std::count_if(findings.begin(), findings.end(), [&](const auto& f) {
            return f.code == other.code && counts(f);
        });
        if (n > 0)
            parts << QStringLiteral("%1: %2").arg(QString::fromUtf8(other.counted)).arg(n);
    }
    return parts;
}

} // namespace

QString findingCodeName(FindingCode code) {
    switch (code) {
    case FindingCode::MissingDays:
        return QStringLiteral("пропуск суток");
    case FindingCode::MissingHours:
        return QStringLiteral("пропуск часов");
    case FindingCode::Duplicate:
        return QStringLiteral("повтор");
    case FindingCode::OutOfOrder:
        return QStringLiteral("нарушение порядка");
    case FindingCode::Future:
        return QStringLiteral("запись из будущего");
    case FindingCode::Decrease:
        return QStringLiteral("уменьшение итогов");
    }
    return QString();
}

QString continuityCountsText(const std::vector<ContinuityFinding>& findings) {
    // No findings at all gives the no-gap message; otherwise each gap finding counts once, however
    // many days or hours it misses.
    if (findings.empty())
        return QStringLiteral("Архив без пропусков");
    QStringList parts;
    const auto gaps = std::count_if(findings.begin(), findings.end(),
                                    [](const ContinuityFinding& f) { return isGap(f.code); });
    if (gaps > 0)
        parts << QStringLiteral("пропусков: %1").arg(gaps);
    parts << otherCounts(findings, [](const ContinuityFinding&) { return true; });
    return joinedCounts(parts, QStringLiteral(", "));
}

QString printedFindingsText(const std::vector<ContinuityFinding>& findings, bool hourly,
                            const QDate& first, const QDate& last) {
    // The printed span runs from the first hour of `first` to the last hour of `last`.
    const qint64 printedFrom = firstHourOf(first, -1);
    const qint64 printedTo = lastHourOf(last, -1);
    qint64 missingHours = 0;
    for (const ContinuityFinding& f : findings) {
        // Each gap is cut to the printed span before its hours are summed. A daily gap over Julian
        // days 108 to 112, printed from day 110 to day 200, keeps hours 2640 to 2711: 72 hours,
        // reported as 3 days.
        if (isGap(f.code))
            missingHours += std::max<qint64>(
                0, std::min(printedTo, lastHourOf(f.toDate, f.toHour)) -
                       std::max(printedFrom, firstHourOf(f.fromDate, f.fromHour)) + 1);
    }
    QStringList parts;
    if (missingHours > 0)
        parts << (hourly ? QStringLiteral("пропущено часов: %1").arg(missingHours)
                         : QStringLiteral("пропущено суток: %1").arg(missingHours / kHoursPerDay));
    // Other findings count when any of their hours overlaps the printed span.
    parts << otherCounts(findings, [&](const ContinuityFinding& f) {
        return firstHourOf(f.fromDate, f.fromHour) <= printedTo &&
               lastHourOf(f.toDate, f.toHour) >= printedFrom;
    });
    return joinedCounts(parts, QStringLiteral("; "));
}

} // namespace kelvo
