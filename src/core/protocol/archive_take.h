// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include <QStringList>

#include "archive_record.h"
#include "meter_header.h"
#include "raw_blocks.h"

namespace kelvo {

// What a read takes of the archive block at `address`: each record whose day byte is valid, the
// second one only when its address is at most `high`. `hourlyDates`, when given, gets the days
// in the order they first appear. True when the block carries the end marker.
bool takeArchiveBlock(const Block& block, int address, int high, std::optional<Variant> variant,
                      RecordList& records, QStringList* hourlyDates);

// A read decoded again from its blocks by the rules the read itself follows.
struct DecodedBlocks {
    MeterHeader header; // what the header block gives; kind as the read's
    RecordList records; // sorted
    QStringList hourlyDates;
};
DecodedBlocks decodeRawBlocks(const RawBlockSet& set);

} // namespace kelvo
