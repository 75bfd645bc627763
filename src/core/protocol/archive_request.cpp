#include "archive_request.h"

#include "common/read_time.h"
#include "daily_ranges.h"
#include "link/meter_link.h"
#include "record_decoder.h"
#include "sort_records.h"

namespace kelvo {
namespace {

constexpr int kSettleMs = 100;

bool isEndMarked(const Block& block) {
    return block[0] == kEndMarker || block[kRecordSize] == kEndMarker;
}

// Decodes the record at `offset` of a block into the archive when its day byte is valid.
const ArchiveRecord* takeRecord(const Block& block, int offset, std::uint8_t variant,
                                RecordList& records) {
    if (!isRecordDay(block[offset]))
        return nullptr;
    auto record = std::make_unique<ArchiveRecord>();
    decodeRecord(block.data() + offset, variant, *record);
    records.push_back(std::move(record));
    return records.back().get();
}

// The port open for one step of the request, and closed however it ends.
class OpenPort {
public:
    OpenPort(MeterLink& link, const QString& name) : link_(link), status_(link.openPort(name)) {}
    ~OpenPort() { link_.closePort(); }
    const Status& status() const { return status_; }

private:
    MeterLink& link_;
    Status status_;
};

// Kinds 1 and 2: the blocks of a range counted back from the archive pointer.
Status readDailyRange(MeterLink& link, const ArchiveRequest& request, ArchiveReading& out) {
    const std::uint8_t variant = out.header.variantCode;
    const OpenPort open(link, request.portName);
    if (!open.status().ok())
        return open.status();
    Block block;
    const Status pointerRead = readBlock(link, kDailyMemory, 0, block);
    if (!pointerRead.ok())
        return pointerRead;
    const int pointer = archivePointer(block);
    const DailyRange range = request.kind == kDailyCurrentMonth
                                 ? currentMonthRange(pointer, request.today)
                                 : intervalRange(pointer, request.today, request.from, request.to);
    link.setProgress(range.blocks, 0);
    for (int k = 0; k < range.blocks; ++k) {
        link.setProgress(range.blocks, k);
        const int address = range.low + kBlockSize * k;
        const Status result = readBlock(link, kDailyMemory, std::uint16_t(address), block);
        if (!result.ok())
            return result;
        takeRecord(block, 0, variant, out.records);
        if (address + kRecordSize <= range.high)
            takeRecord(block, kRecordSize, variant, out.records);
    }
    return {};
}

// Kinds 0 and 5: the record blocks of one memory from the first on, up to the end marker;
// the hourly read also lists the days in the order they first appear.
Status readWholeMemory(MeterLink& link, const QString& port, std::uint8_t memory,
                       ArchiveReading& out) {
    const std::uint8_t variant = out.header.variantCode;
    const bool listDays = memory == kHourlyMemory;
    link.setProgress(kRecordBlocks, 0);
    const OpenPort open(link, port);
    if (!open.status().ok())
        return open.status();
    if (!link.waitMs(kSettleMs))
        return StatusCode::Cancelled;
    Block block;
    for (int k = 0; k < kRecordBlocks; ++k) {
        link.setProgress(kRecordBlocks, k);
        const Status result =
            readBlock(link, memory, std::uint16_t(kFirstRecordAddress + kBlockSize * k), block);
        if (!result.ok())
            return result;
        for (int offset : {0, kRecordSize}) {
            const ArchiveRecord* record = takeRecord(block, offset, variant, out.records);
            if (listDays && record && !out.hourlyDates.contains(record->dateText))
                out.hourlyDates << record->dateText;
        }
        if (isEndMarked(block))
            break;
    }
    return {};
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
    const bool same =
        archive.meterNumber == fresh.meterNumber && archive.variantCode == fresh.variantCode;
    return same ? HeaderOnlyCase::SameMeter : HeaderOnlyCase::OtherMeter;
}

ArchiveReading runArchiveRequest(MeterLink& link, const ArchiveRequest& request,
                                 const MeterHeader& current) {
    ArchiveReading out;
    out.header = current;
    const HeaderBlocks blocks = readHeaderBlocks(link, request.portName, request.onHeaderBlock);
    out.dumpBytes = blocks.dumpBytes;
    out.status = blocks.status;
    if (!out.status.ok())
        return out;
    applyHeaderBlocks(blocks, out.header);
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
        out.status = readWholeMemory(link, request.portName, kDailyMemory, out);
        break;
    case kDailyCurrentMonth:
    case kDailyInterval:
        out.status = readDailyRange(link, request, out);
        break;
    case kAllHourly:
        out.datesReplaced = true;
        out.status = readWholeMemory(link, request.portName, kHourlyMemory, out);
        break;
    default:
        out.archiveRead = false;
        break;
    }
    sortRecords(out.records);
    return out;
}

} // namespace kelvo
