#include "archive_request.h"

#include "archive_take.h"
#include "common/read_time.h"
#include "daily_ranges.h"
#include "link/meter_link.h"
#include "since_last_plan.h"
#include "sort_records.h"

namespace kelvo {
namespace {

constexpr int kSettleMs = 100;

// The meter had the port closed and opened again after the header when each step had a
// connection of its own, and its lines dropped and rose with it: the archive begins the same
// way on the port kept open.
Status restartLine(MeterLink& link) {
    return link.cycleLines();
}

// Kinds 1, 2 and 8: the blocks of a range counted back from the archive pointer;
// `rangeFor` gives the range from the pointer.
Status readDailyRange(MeterLink& link, const std::function<DailyRange(int)>& rangeFor,
                      ArchiveReading& out) {
    const std::optional<Variant> variant = out.header.variant;
    if (const Status line = restartLine(link); !line.ok())
        return line;
    Block block;
    const Status pointerRead = readBlock(link, kDailyMemory, 0, block);
    if (!pointerRead.ok())
        return pointerRead;
    out.rawBlocks.blocks.push_back({kDailyMemory, 0, block});
    const int pointer = archivePointer(block);
    const DailyRange range = rangeFor(pointer);
    out.rawBlocks.highAddress = std::uint16_t(range.high);
    link.setProgress(range.blocks, 0);
    for (int k = 0; k < range.blocks; ++k) {
        link.setProgress(range.blocks, k);
        const int address = range.low + kBlockSize * k;
        const Status result = readBlock(link, kDailyMemory, std::uint16_t(address), block);
        if (!result.ok())
            return result;
        out.rawBlocks.blocks.push_back({kDailyMemory, std::uint16_t(address), block});
        takeArchiveBlock(block, address, range.high, variant, out.records, nullptr);
    }
    return {};
}

// Kinds 0 and 5: the record blocks of one memory from the first on, up to the end marker;
// the hourly read also lists the days in the order they first appear.
Status readWholeMemory(MeterLink& link, std::uint8_t memory, ArchiveReading& out) {
    const std::optional<Variant> variant = out.header.variant;
    const bool listDays = memory == kHourlyMemory;
    link.setProgress(kRecordBlocks, 0);
    if (const Status line = restartLine(link); !line.ok())
        return line;
    if (!link.waitMs(kSettleMs))
        return StatusCode::Cancelled;
    Block block;
    for (int k = 0; k < kRecordBlocks; ++k) {
        link.setProgress(kRecordBlocks, k);
        const auto address = std::uint16_t(kFirstRecordAddress + kBlockSize * k);
        const Status result = readBlock(link, memory, address, block);
        if (!result.ok())
            return result;
        out.rawBlocks.blocks.push_back({memory, address, block});
        if (takeArchiveBlock(block, address, kNoHighAddress, variant, out.records,
                             listDays ? &out.hourlyDates : nullptr))
            break;
    }
    return {};
}

Status readRequestedRange(MeterLink& link, const ArchiveRequest& request, ArchiveReading& out) {
    return readDailyRange(
        link,
        [&request](int pointer) {
            return request.kind == kDailyCurrentMonth
                       ? currentMonthRange(pointer, request.today)
                       : intervalRange(pointer, request.today, request.from, request.to);
        },
        out);
}

// Kind 8: the days from the last stored one to the meter's today, or the whole memory when
// nothing is stored or the meter's clock went back.
Status readSinceLast(MeterLink& link, const ArchiveRequest& request, ArchiveReading& out) {
    const QDate lastStored = request.lastStoredDay ? request.lastStoredDay(out.header) : QDate();
    const SinceLastPlan plan = planSinceLastRead(lastStored, out.header.meterNumber, request.today);
    stampRead(out.header, kAllDaily, out.readTime);
    out.datesReplaced = true;
    if (plan.wholeArchive) {
        out.notes << plan.note;
        out.rawBlocks.kind = kAllDaily;
        return readWholeMemory(link, kDailyMemory, out);
    }
    out.rawBlocks.kind = kDailyInterval;
    // A read that breaks off still joins what it brought: the stored days stay known.
    out.joinsStoredHistory = true;
    return readDailyRange(
        link,
        [&](int pointer) {
            return intervalRange(pointer, request.today, plan.from, request.today);
        },
        out);
}

} // namespace

void stampRead(MeterHeader& header, int kind, const QDateTime& readTime) {
    header.archiveKind = std::uint8_t(kind);
    header.readTime = dateTimeToReadTime(readTime);
}

HeaderOnlyCase classifyHeaderOnlyRead(const MeterHeader& archive, const MeterHeader& fresh,
                                      bool hasRecords) {
    if (!hasRecords)
        return HeaderOnlyCase::NoArchive;
    const bool same = archive.meterNumber == fresh.meterNumber && sameVariant(archive, fresh);
    return same ? HeaderOnlyCase::SameMeter : HeaderOnlyCase::OtherMeter;
}

ArchiveReading runArchiveRequest(MeterLink& link, const ArchiveRequest& request,
                                 const MeterHeader& current) {
    ArchiveReading out;
    out.header = current;
    const HeaderBlocks blocks = readHeaderBlocks(link, request.onHeaderBlock);
    out.dumpBytes = blocks.dumpBytes;
    out.status = blocks.status;
    if (!out.status.ok())
        return out;
    applyHeaderBlocks(blocks, out.header);
    out.rawBlocks.kind = request.kind;
    out.rawBlocks.blocks = blocks.goodBlocks;
    out.headerRead = true;
    out.readTime = QDateTime::currentDateTime();
    if (isHeaderOnlyKind(request.kind) ||
        (request.acceptsHeader && !request.acceptsHeader(out.header)))
        return out;
    stampRead(out.header, request.kind, out.readTime);

    out.archiveRead = true;
    switch (request.kind) {
    case kAllDaily:
        out.datesReplaced = true;
        out.status = readWholeMemory(link, kDailyMemory, out);
        break;
    case kDailyCurrentMonth:
    case kDailyInterval:
        out.status = readRequestedRange(link, request, out);
        break;
    case kDailySinceLastRead:
        out.status = readSinceLast(link, request, out);
        break;
    case kAllHourly:
        out.datesReplaced = true;
        out.status = readWholeMemory(link, kHourlyMemory, out);
        break;
    default:
        out.archiveRead = false;
        break;
    }
    sortRecords(out.records);
    return out;
}

} // namespace kelvo
