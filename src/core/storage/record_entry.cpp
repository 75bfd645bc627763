/*
 * Converts one ArchiveRecord to and from its 68-byte entry in a data file: a date text at 0, a
 * status byte at 12, and little-endian floats from 16 on.
 */
#include "record_entry.h"

#include "common/cp1251.h"
#include "le_fields.h"

namespace kelvo {
namespace {

// The spare value of a record has no place in the file (its four bytes stay zero).
constexpr FloatField<ArchiveRecord> kFloats[] = {
    {16, &ArchiveRecord::heat1},       {20, &ArchiveRecord::heat2},
    {24, &ArchiveRecord::temp1},       {28, &ArchiveRecord::temp2},
    {32, &ArchiveRecord::temp3},       {36, &ArchiveRecord::temp4},
    {40, &ArchiveRecord::volume1},     {44, &ArchiveRecord::volume2},
    {48, &ArchiveRecord::volume3},     {52, &ArchiveRecord::volume4},
    {60, &ArchiveRecord::ambientTemp}, {64, &ArchiveRecord::batteryVolts},
};

constexpr qsizetype kDateText = 0;
constexpr qsizetype kStatusByte = 12;

} // namespace

QByteArray encodeRecordEntry(const ArchiveRecord& record) {
    QByteArray entry(kRecordEntrySize, '\0');
    // At most 11 bytes land at offsets 0 to 10, and byte 11 is never written, so the zero fill
    // always leaves a terminator before the status byte.
    const QByteArray date = toCp1251(record.dateText, kDateTextMaxLength).bytes;
    entry.replace(kDateText, date.size(), date);
    le::putU8(entry, kStatusByte, record.statusByte);
    le::putFloats(entry, kFloats, record);
    return entry;
}

ArchiveRecord decodeRecordEntry(QByteArrayView entry) {
    ArchiveRecord record;
    // Only the 11 text bytes are searched. When none of them is zero, all 11 are taken as text.
    QByteArrayView date = entry.sliced(kDateText, kDateTextMaxLength);
    if (const qsizetype end = date.indexOf('\0'); end >= 0)
        date.truncate(end);
    record.dateText = fromCp1251(date);
    record.statusByte = le::getU8(entry, kStatusByte);
    le::getFloats(entry, kFloats, record);
    return record;
}

} // namespace kelvo
