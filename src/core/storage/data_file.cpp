#include "data_file.h"

#include "hourly_dates.h"
#include "protocol/archive_kind.h"

namespace kelvo {

QByteArray encodeDataFile(const MeterHeader& header, const RecordList& records) {
    QByteArray bytes = encodeHeaderImage(header);
    bytes.reserve(kHeaderImageSize + kRecordEntrySize * qsizetype(records.size()));
    for (const auto& record : records)
        bytes += encodeRecordEntry(*record);
    return bytes;
}

bool decodeDataFile(QByteArrayView bytes, StoredArchive& archive) {
    StoredArchive decoded;
    if (!decodeHeaderImage(bytes, decoded.header))
        return false;
    const qsizetype entries = (bytes.size() - kHeaderImageSize) / kRecordEntrySize;
    decoded.records.reserve(std::size_t(entries));
    for (qsizetype k = 0; k < entries; ++k) {
        const QByteArrayView entry =
            bytes.sliced(kHeaderImageSize + k * kRecordEntrySize, kRecordEntrySize);
        decoded.records.push_back(std::make_unique<ArchiveRecord>(decodeRecordEntry(entry)));
    }
    if (isHourlyKind(decoded.header.archiveKind))
        decoded.hourlyDates = distinctRecordDates(decoded.records);
    archive = std::move(decoded);
    return true;
}

} // namespace kelvo
