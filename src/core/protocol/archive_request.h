#pragma once

#include <functional>

#include <QDate>
#include <QDateTime>
#include <QStringList>

#include "archive_kind.h"
#include "archive_record.h"
#include "header_reader.h"
#include "meter_header.h"
#include "raw_blocks.h"

namespace kelvo {

class MeterLink;

// What the user asked for of the meter. The interval of kind 2 is chosen before the port is
// touched.
struct ArchiveRequest {
    int kind = kAllDaily;
    QDate today = QDate::currentDate(); // the current date of kinds 1 and 2
    QDate from;
    QDate to;
    // Told block 0 of both memories as the header read brings them.
    DumpSink onHeaderBlock;
    // Asked once the header came in; false ends the request there, before the archive, with
    // the header read and nothing else (a collection that finds another meter on the port).
    std::function<bool(const MeterHeader&)> acceptsHeader;
    // Kind 8: the last day of the stored daily history of the meter the header names (a date
    // that is not valid for none). Asked on the request's thread once the header came in; none
    // given means none stored.
    std::function<QDate(const MeterHeader&)> lastStoredDay;
};

// What a request brought back, handed over in one piece when it ends.
struct ArchiveReading {
    // Ok, or why the header or a block could not be read.
    Status status = StatusCode::NoAnswer;
    DumpBytes dumpBytes{};
    // The header came in: `header` is the archive's header with the meter's values in it.
    bool headerRead = false;
    MeterHeader header;
    QDateTime readTime;
    // The reading of the kind began: `records` (sorted) replace the archive in memory.
    bool archiveRead = false;
    RecordList records;
    // Kinds 0 and 5 replace the list of hourly dates (kind 0 empties it).
    bool datesReplaced = false;
    QStringList hourlyDates;
    // Every block received whole, header blocks included, to be saved beside the records.
    RawBlockSet rawBlocks;
    // What the user is told beside the records: why a kind 8 read took the whole memory.
    QStringList notes;
    // Kind 8 read the days from the last stored one on: they belong joined to the stored
    // history (readJoiningStoredHistory does it).
    bool joinsStoredHistory = false;
};

// Runs one request of the kind selector through the port the caller holds open from its first
// block to its last: the header first, then the archive of the kind. Kinds 3, 4 and 6 read the
// header only. Kind 8 reads the days since the last stored day (or the whole memory, as a kind 0
// archive). A cancel or a lost port during the header read brings nothing back; during the archive
// it keeps the records of the blocks received whole.
ArchiveReading runArchiveRequest(MeterLink& link, const ArchiveRequest& request,
                                 const MeterHeader& current);

// Marks a header as the one of a read of `kind` at `readTime`.
void stampRead(MeterHeader& header, int kind, const QDateTime& readTime);

// How a header-only read meets the archive in memory.
enum class HeaderOnlyCase {
    NoArchive,  // nothing in memory: the fresh header is the header
    SameMeter,  // the values the meter carries are refreshed; the archive stays as it is
    OtherMeter, // the archive in memory belongs to another meter and has to go
};
HeaderOnlyCase classifyHeaderOnlyRead(const MeterHeader& archive, const MeterHeader& fresh,
                                      bool hasRecords);

} // namespace kelvo
