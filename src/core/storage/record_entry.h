#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "protocol/archive_record.h"

namespace kelvo {

// One record of a data file, after the header.
constexpr qsizetype kRecordEntrySize = 68;
// The date text's field holds at most this many characters and its terminator.
constexpr qsizetype kDateTextMaxLength = 11;

// The date text is cut to kDateTextMaxLength; bytes the layout does not use are zero.
QByteArray encodeRecordEntry(const ArchiveRecord& record);
// Reads the first kRecordEntrySize bytes, which the caller guarantees. The date text ends at
// its terminator or after kDateTextMaxLength characters, whichever comes first.
ArchiveRecord decodeRecordEntry(QByteArrayView entry);

} // namespace kelvo
