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
// False when the bytes are too few for a header. Whole entries only: a trailing piece shorter
// than an entry is ignored.
bool decodeDataFile(QByteArrayView bytes, StoredArchive& archive);

} // namespace kelvo
