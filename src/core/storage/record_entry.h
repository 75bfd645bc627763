#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "protocol/hdata.h"

namespace kelvo {

// One record of a data file, after the header.
constexpr qsizetype kRecordEntrySize = 68;
// The date text's field holds at most this many characters and its terminator.
constexpr qsizetype kDateTextMaxLength = 11;

// The date text is cut to kDateTextMaxLength; bytes the layout does not use are zero.
QByteArray encodeRecordEntry(const HData& record);
// Reads the first kRecordEntrySize bytes, which the caller guarantees. The date text ends at
// its terminator or after kDateTextMaxLength characters, whichever comes first.
HData decodeRecordEntry(QByteArrayView entry);

} // namespace kelvo
