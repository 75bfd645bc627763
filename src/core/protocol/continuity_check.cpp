// SPDX-License-Identifier: GPL-3.0-or-later
#include "continuity_check.h"

#include <algorithm>
#include <limits>

#include <QStringList>

#include "common/count_text.h"
#include "common/date_text.h"
#include "common/number_text.h"
#include "common/read_time.h"

namespace kelvo {
namespace {

// A record's place on the time line: its Julian day, or day * 24 + hour for an hourly archive.
struct Entry {
    // The Julian day, or the Julian day * 24 + hour: Julian day 2460000 at hour 5 is slot
    // 59040005.
    qint64 slot = 0;
    // The record's position in the checked list; findings report these, never positions in
    // entries_.
    std::size_t index = 0;
};

// A finding still in slots; run turns `from` and `to` into dates and hours once every check is
// done.
struct Found {
    FindingCode code;
    qint64 from;
    qint64 to;
    QString detail;
    std::vector<std::size_t> records;
};

// The running totals: a meter only ever counts them up.
struct Total {
    const char* name;
    // Points to the float member of ArchiveRecord that holds this total, read through `.*`.
    float ArchiveRecord::*field;
};
// findDecreases compares each of these six from record to record; a fall in any one of them marks
// the step.
constexpr Total kTotals[] = {
    {"Q1", &ArchiveRecord::heat1},   {"Q2", &ArchiveRecord::heat2},
    {"V1", &ArchiveRecord::volume1}, {"V2", &ArchiveRecord::volume2},
    {"V3", &ArchiveRecord::volume3}, {"V4", &ArchiveRecord::volume4},
};

constexpr qint64 kHoursPerDay = 24;

class Checker {
public:
    // Records without a valid date are left out. In an hourly archive, so are those whose status
    // byte, which serves as the hour, is 24 or more; the daily slot ignores that byte.
    Checker(const RecordList& records, const ContinuityInput& input)
        : records_(records), hourly_(input.hourly) {
        entries_.reserve(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const QDate date = parseDateText(records[i]->dateText);
            const int hour = records[i]->statusByte;
            if (!date.isValid() || (hourly_ && hour >= kHoursPerDay))
                continue;
            entries_.push_back({slotOf(date, hour), i});
        }
        // Without a read time readSlot_ stays at the largest qint64, so firstFuture finds no
        // record after it.
        if (input.readTime > 0) {
            const ReadTimeParts read = readTimeParts(input.readTime);
            readSlot_ = slotOf(read.date, read.time.hour());
        }
    }

    // The order check needs the list as given, so it runs before the sort; every later check
    // expects the entries in slot order.
    std::vector<ContinuityFinding> run(bool memoryOrder) {
        if (memoryOrder)
            findOutOfOrder();
        const auto bySlot = [](const Entry& a, const Entry& b) { return a.slot < b.slot; };
        // Data files and most reads come sorted already.
        if (!std::is_sorted(entries_.begin(), entries_.end(), bySlot))
            std::stable_sort(entries_.begin(), entries_.end(), bySlot);
        findDuplicates();
        findFuture();
        findGaps();
        findDecreases();
        // Stable, so findings over the same span keep the order the checks ran in: out of order,
        // duplicate, future, gap, decrease.
        std::stable_sort(found_.begin(), found_.end(), [](const Found& a, const Found& b) {
            return a.from != b.from ? a.from < b.from : a.to < b.to;
        });
        std::vector<ContinuityFinding> findings;
        findings.reserve(found_.size());
        for (Found& f : found_) {
            ContinuityFinding finding;
            finding.code = f.code;
            finding.fromDate = slotDate(f.from);
            finding.fromHour = slotHour(f.from);
            finding.toDate = slotDate(f.to);
            finding.toHour = slotHour(f.to);
            finding.detail = std::move(f.detail);
            finding.records = std::move(f.records);
            findings.push_back(std::move(finding));
        }
        return findings;
    }

private:
    qint64 slotOf(const QDate& date, int hour) const {
        return hourly_ ? date.toJulianDay() * kHoursPerDay + hour : date.toJulianDay();
    }
    QDate slotDate(qint64 slot) const {
        return QDate::fromJulianDay(hourly_ ? slot / kHoursPerDay : slot);
    }
    // -1 for a daily archive, which findingPointText prints as the date alone.
    int slotHour(qint64 slot) const { return hourly_ ? int(slot % kHoursPerDay) : -1; }
    QString slotText(qint64 slot) const { return findingPointText(slotDate(slot), slotHour(slot)); }
    QString recordCount(qsizetype count) const {
        return countText(count, QStringLiteral("запись"), QStringLiteral("записи"),
                         QStringLiteral("записей"));
    }
    // The end of the run of entries that share the slot of entry `i`.
    std::size_t sameSlotEnd(std::size_t i) const {
        std::size_t end = i + 1;
        while (end < entries_.size() && entries_[end].slot == entries_[i].slot)
            ++end;
        return end;
    }
    // The finding shows the records of entries firstEntry up to, but not including, endEntry.
    void add(FindingCode code, qint64 from, qint64 to, QString detail, std::size_t firstEntry,
             std::size_t endEntry) {
        std::vector<std::size_t> indices;
        indices.reserve(endEntry - firstEntry);
        for (std::size_t k = firstEntry; k < endEntry; ++k)
            indices.push_back(entries_[k].index);
        found_.push_back({code, from, to, std::move(detail), std::move(indices)});
    }

    // In memory order every record is later than the one before it, except once: where the ring
    // wraps, the newest record is followed by the oldest. That step is the one that lands lowest,
    // and there is one only when the list ends older than it begins.
    void findOutOfOrder() {
        const std::size_t n = entries_.size();
        std::size_t wrap = 0;
        // The ring has wrapped only when the last entry is older than the first. The wrap is then
        // the step that lands lowest, the earliest of equal ones. Otherwise wrap stays 0, which no
        // step index takes because steps start at 1.
        const bool wrapped = n > 1 && entries_[n - 1].slot < entries_[0].slot;
        for (std::size_t j = 1; j < n && wrapped; ++j) {
            if (entries_[j].slot < entries_[j - 1].slot &&
                (wrap == 0 || entries_[j].slot < entries_[wrap].slot))
                wrap = j;
        }
        const auto back = [&](std::size_t j) {
            return j != wrap && entries_[j].slot < entries_[j - 1].slot;
        };
        // Consecutive backward steps other than the wrap make one finding. It spans from the
        // lowest slot reached to the first one that stepped back, and it names the record they
        // fell behind. Memory slots 10, 11, 12, 9, 13 do not wrap, since 13 is later than 10; the
        // step to 9 gives a finding at slot 9 that shows the records of 12 and 9. Slots 20, 21, 5,
        // 6, 7 wrap at 5 and give none.
        for (std::size_t j = 1; j < n;) {
            if (!back(j)) {
                ++j;
                continue;
            }
            std::size_t end = j + 1;
            while (end < n && back(end))
                ++end;
            add(FindingCode::OutOfOrder, entries_[end - 1].slot, entries_[j].slot,
                QStringLiteral("раньше записи за %1").arg(slotText(entries_[j - 1].slot)), j - 1,
                end);
            j = end;
        }
    }

    // Dates (or hours) with more than one record; neighbouring ones make one run.
    void findDuplicates() {
        const std::size_t n = entries_.size();
        // Take slots 5, 5, 6, 6, 6, 8. The pair at 5 gives one extra record and the three at 6,
        // the next slot, add two. The 8 ends the run, giving one finding from 5 to 6 with three
        // extras over entries 0 to 4. A slot holding a single record also ends a run.
        for (std::size_t i = 0; i < n;) {
            std::size_t end = sameSlotEnd(i);
            if (end - i < 2) {
                i = end;
                continue;
            }
            qsizetype extra = qsizetype(end - i) - 1;
            qint64 last = entries_[i].slot;
            while (end < n && entries_[end].slot == last + 1) {
                const std::size_t next = sameSlotEnd(end);
                if (next - end < 2)
                    break;
                extra += qsizetype(next - end) - 1;
                last = entries_[end].slot;
                end = next;
            }
            add(FindingCode::Duplicate, entries_[i].slot, last,
                countText(extra, QStringLiteral("лишняя запись"), QStringLiteral("лишние записи"),
                          QStringLiteral("лишних записей")),
                i, end);
            i = end;
        }
    }

    // Sorted, the records after the read time are the last ones; a gap between them splits runs.
    void findFuture() {
        const std::size_t n = entries_.size();
        // upper_bound finds the first slot strictly after the read slot, so a record of the read's
        // own day or hour is not in the future.
        std::size_t i = firstFuture();
        while (i < n) {
            std::size_t end = i + 1;
            // Equal or adjacent slots stay in one run; any hole starts a new finding.
            while (end < n && entries_[end].slot - entries_[end - 1].slot <= 1)
                ++end;
            add(FindingCode::Future, entries_[i].slot, entries_[end - 1].slot,
                recordCount(qsizetype(end - i)) + QStringLiteral(" позже чтения"), i, end);
            i = end;
        }
    }
    std::size_t firstFuture() const {
        return std::size_t(
            std::upper_bound(entries_.begin(), entries_.end(), readSlot_,
                             [](qint64 slot, const Entry& e) { return slot < e.slot; }) -
            entries_.begin());
    }

    // Holes between the first and the last record; a future date (a corrupt one or a clock run
    // ahead) is reported as such and opens no hole of its own.
    void findGaps() {
        // Gaps are looked for only among records up to the read time, so the stretch between the
        // last real record and a future one is never a gap.
        const std::size_t known = firstFuture();
        const FindingCode code = hourly_ ? FindingCode::MissingHours : FindingCode::MissingDays;
        for (std::size_t j = 1; j < known; ++j) {
            // Daily slots 100 and 104 miss 3 days. They are reported as 101 to 103, with the two
            // records on either side of the hole. Duplicates give 0 or less and are skipped.
            const qint64 missing = entries_[j].slot - entries_[j - 1].slot - 1;
            if (missing <= 0)
                continue;
            const QString detail =
                hourly_ ? countText(missing, QStringLiteral("час"), QStringLiteral("часа"),
                                    QStringLiteral("часов"))
                        : countText(missing, QStringLiteral("сутки"), QStringLiteral("суток"),
                                    QStringLiteral("суток"));
            add(code, entries_[j - 1].slot + 1, entries_[j].slot - 1, detail, j - 1, j + 1);
        }
    }

    bool fell(const Total& total, std::size_t j) const {
        const ArchiveRecord& before = *records_[entries_[j - 1].index];
        const ArchiveRecord& after = *records_[entries_[j].index];
        // Plain float comparison: any drop, however small, counts.
        return after.*total.field < before.*total.field;
    }
    bool anyFell(std::size_t j) const {
        return std::any_of(std::begin(kTotals), std::end(kTotals),
                           [&](const Total& t) { return fell(t, j); });
    }

    // A total lower than in the record before it; records that keep falling make one run. Each
    // total that fell is given from its value before its first fall to its value after its last.
    void findDecreases() {
        const std::size_t n = entries_.size();
        for (std::size_t j = 1; j < n;) {
            if (!anyFell(j)) {
                ++j;
                continue;
            }
            std::size_t end = j + 1;
            // Steps that fall one after another make one finding over the records of entries j - 1
            // to end - 1.
            while (end < n && anyFell(end))
                ++end;
            QStringList parts;
            for (const Total& total : kTotals) {
                std::size_t first = end;
                std::size_t last = end;
                // For each total, this finds the first and last step in the run where it fell; a
                // total that never fell in the run is left out of the detail.
                for (std::size_t k = j; k < end; ++k) {
                    if (!fell(total, k))
                        continue;
                    first = std::min(first, k);
                    last = k;
                }
                if (first == end)
                    continue;
                // The value before the first fall and the one after the last: Q1 falling 1234.5 →
                // 800 → 12.0 over two steps reads as 1234.5 → 12.0.
                parts << QStringLiteral("%1: %2 → %3")
                             .arg(QLatin1String(total.name),
                                  decreaseValue(*records_[entries_[first - 1].index], total),
                                  decreaseValue(*records_[entries_[last].index], total));
            }
            add(FindingCode::Decrease, entries_[j].slot, entries_[end - 1].slot,
                parts.join(QStringLiteral("; ")), j - 1, end);
            j = end;
        }
    }
    static QString decreaseValue(const ArchiveRecord& record, const Total& total) {
        return fixedText(record.*total.field, 15, 1);
    }

    const RecordList& records_;
    const bool hourly_;
    // The largest value stands for no read time: then nothing counts as being in the future.
    qint64 readSlot_ = std::numeric_limits<qint64>::max();
    std::vector<Entry> entries_;
    std::vector<Found> found_;
};

} // namespace

QString findingCodeText(FindingCode code) {
    switch (code) {
    case FindingCode::MissingDays:
        return QStringLiteral("missing-days");
    case FindingCode::MissingHours:
        return QStringLiteral("missing-hours");
    case FindingCode::Duplicate:
        return QStringLiteral("duplicate");
    case FindingCode::OutOfOrder:
        return QStringLiteral("out-of-order");
    case FindingCode::Future:
        return QStringLiteral("future");
    case FindingCode::Decrease:
        return QStringLiteral("decrease");
    }
    // Reached only by a value outside the enum, and gives an empty text.
    return QString();
}

QString findingPointText(const QDate& date, int hour) {
    // Any hour outside 0..23 prints the date alone, the -1 of daily findings included.
    if (hour < 0 || hour > 23)
        return dateText(date);
    return QStringLiteral("%1 %2:00").arg(dateText(date)).arg(hour, 2, 10, QLatin1Char('0'));
}

std::vector<ContinuityFinding> checkContinuity(const RecordList& records,
                                               const ContinuityInput& input) {
    // A Checker serves one call: its entries and findings are built and used up here.
    return Checker(records, input).run(input.memoryOrder);
}

} // namespace kelvo
