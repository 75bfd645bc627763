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

// The port is open for the archive part of a request and closed however it ends.
// The port open for one step of the request, and closed after it.
class OpenPort {
public:
    OpenPort(MeterLink& link, const QString& name, ArchiveReading& out) : link_(link) {
        out.port = link_.openPort(name);
        opened_ = out.port.opened();
    }
    ~OpenPort() { link_.closePort(); }
    bool opened() const { return opened_; }

private:
    MeterLink& link_;
    bool opened_ = false;
};

// Kinds 1 and 2: the blocks of a range counted back from the archive pointer.
LinkStatus readDailyRange(MeterLink& link, const ArchiveRequest& request, ArchiveReading& out) {
    const std::uint8_t variant = out.header.variantCode;
    OpenPort open(link, request.portName, out);
    if (!open.opened())
        return LinkStatus::PortUnavailable;
    Block block;
    const LinkStatus pointerRead = readBlock(link, kDailyMemory, 0, block);
    if (pointerRead != LinkStatus::Ok)
        return pointerRead;
    const int pointer = archivePointer(block);
    const DailyRange range = request.kind == kDailyCurrentMonth
                                 ? currentMonthRange(pointer, request.today)
                                 : intervalRange(pointer, request.today, request.from, request.to);
    link.setProgress(range.blocks, 0);
    for (int k = 0; k < range.blocks; ++k) {
        link.setProgress(range.blocks, k);
        const int address = range.low + kBlockSize * k;
        const LinkStatus result = readBlock(link, kDailyMemory, std::uint16_t(address), block);
        if (result != LinkStatus::Ok)
            return result;
        takeRecord(block, 0, variant, out.records);
        if (address + kRecordSize <= range.high)
            takeRecord(block, kRecordSize, variant, out.records);
    }
    return LinkStatus::Ok;
}

// Kinds 0 and 5: the record blocks of one memory from the first on, up to the end marker;
// the hourly read also lists the days in the order they first appear.
LinkStatus readWholeMemory(MeterLink& link, const QString& port, std::uint8_t memory,
                           ArchiveReading& out) {
    const std::uint8_t variant = out.header.variantCode;
    const bool listDays = memory == kHourlyMemory;
    link.setProgress(kRecordBlocks, 0);
    OpenPort open(link, port, out);
    if (!open.opened())
        return LinkStatus::PortUnavailable;
    if (!link.waitMs(kSettleMs))
        return LinkStatus::Cancelled;
    Block block;
    for (int k = 0; k < kRecordBlocks; ++k) {
        link.setProgress(kRecordBlocks, k);
        const LinkStatus result =
            readBlock(link, memory, std::uint16_t(kFirstRecordAddress + kBlockSize * k), block);
        if (result != LinkStatus::Ok)
            return result;
        for (int offset : {0, kRecordSize}) {
            const ArchiveRecord* record = takeRecord(block, offset, variant, out.records);
            if (listDays && record && !out.hourlyDates.contains(record->dateText))
                out.hourlyDates << record->dateText;
        }
        if (isEndMarked(block))
            break;
    }
    return LinkStatus::Ok;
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
    out.port = blocks.port;
    out.result = blocks.result;
    if (out.result != LinkStatus::Ok)
        return out;
    applyHeaderBlocks(blocks, out.header);
    out.headerRead = true;
    out.readTime = QDateTime::currentDateTime();
    if (isHeaderOnlyKind(request.kind))
        return out;
    stampRead(out.header, request.kind, out.readTime);

    out.archiveRead = true;
    switch (request.kind) {
    case kAllDaily:
        out.datesReplaced = true;
        out.result = readWholeMemory(link, request.portName, kDailyMemory, out);
        break;
    case kDailyCurrentMonth:
    case kDailyInterval:
        out.result = readDailyRange(link, request, out);
        break;
    case kAllHourly:
        out.datesReplaced = true;
        out.result = readWholeMemory(link, request.portName, kHourlyMemory, out);
        break;
    default:
        out.archiveRead = false;
        break;
    }
    sortRecords(out.records);
    return out;
}

} // namespace kelvo
