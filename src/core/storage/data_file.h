#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include "header_image.h"
#include "protocol/archive_record.h"
#include "protocol/meter_header.h"
#include "record_entry.h"

namespace kelvo {

// What a data file holds, as the main window takes it over on loading.
struct StoredArchive {
    MeterHeader header;
    RecordList records; // in file order
    // The hourly-date list for an hourly archive (kind 3 or more); empty for a daily one.
    QStringList hourlyDates;
};

// The whole file: the header image, then one entry per record in list order.
QByteArray encodeDataFile(const MeterHeader& header, const RecordList& records);
// False when the bytes are too few for a header or are no data file (looksLikeDataFile). Whole
// entries only: a trailing piece shorter than an entry is ignored.
bool decodeDataFile(QByteArrayView bytes, StoredArchive& archive);

// The header and the first record: what tells a data file from any other file of its length.
constexpr qsizetype kDataFileLeadSize = kHeaderImageSize + kRecordEntrySize;
// True when `lead` (the file's first kDataFileLeadSize bytes, or all of a shorter file) holds a
// whole header of an archive kind the program knows, read between 1990 and 2100, and, when the
// file has a record, a first record dated in the form the meter gives. The variant code is not
// looked at: a card cell of an unknown variant is saved as it is.
bool looksLikeDataFile(QByteArrayView lead);

} // namespace kelvo
