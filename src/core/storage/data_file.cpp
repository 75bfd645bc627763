#include "data_file.h"

#include <cmath>

#include "common/read_time.h"
#include "hourly_dates.h"
#include "protocol/archive_kind.h"

namespace kelvo {
namespace {

constexpr int kFirstReadYear = 1990;
constexpr int kLastReadYear = 2100;

// The meter's day, month and year bytes as the program prints them: the day is always 1..31,
// but a corrupt record's month byte is printed as it comes and may take three digits; such a
// record is still the meter's and its file must load.
bool isMeterDateText(const QString& text) {
    const qsizetype monthDigits = text.size() - 8;
    if (monthDigits != 2 && monthDigits != 3)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dot = i == 2 || i == 3 + monthDigits;
        if (dot ? text[i] != u'.' : text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

} // namespace

bool looksLikeDataFile(QByteArrayView lead) {
    MeterHeader header;
    if (!decodeHeaderImage(lead, header) || header.archiveKind > kCardData ||
        !std::isfinite(header.readTime))
        return false;
    const int year = readTimeParts(header.readTime).date.year();
    if (year < kFirstReadYear || year > kLastReadYear)
        return false;
    return lead.size() < kDataFileLeadSize ||
           isMeterDateText(decodeRecordEntry(lead.sliced(kHeaderImageSize)).dateText);
}

QByteArray encodeDataFile(const MeterHeader& header, const RecordList& records) {
    QByteArray bytes = encodeHeaderImage(header);
    bytes.reserve(kHeaderImageSize + kRecordEntrySize * qsizetype(records.size()));
    for (const auto& record : records)
        bytes += encodeRecordEntry(*record);
    return bytes;
}

bool decodeDataFile(QByteArrayView bytes, StoredArchive& archive) {
    StoredArchive decoded;
    if (!looksLikeDataFile(bytes.first(std::min(bytes.size(), kDataFileLeadSize))) ||
        !decodeHeaderImage(bytes, decoded.header))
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
