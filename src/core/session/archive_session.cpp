#include "archive_session.h"

#include "common/read_time.h"
#include "protocol/archive_kind.h"
#include "protocol/sort_records.h"

namespace kelvo {

ArchiveSession::ArchiveSession(QObject* parent) : QObject(parent) {
    header_.readTime = dateTimeToReadTime(QDateTime::currentDateTime());
}

ArchiveSession::~ArchiveSession() = default;

void ArchiveSession::setPortName(const QString& portName) {
    if (portName == portName_)
        return;
    portName_ = portName;
    emit portNameChanged(portName_);
}

ArchiveSession::TakeOver ArchiveSession::takeReading(ArchiveReading& reading, int kind,
                                                     bool consentToDrop) {
    // A request that broke off before the archive was reached leaves everything as it was.
    if (!reading.headerRead)
        return TakeOver::Nothing;
    if (!reading.archiveRead)
        return takeFreshHeader(reading.header, reading.header, kind, reading.readTime,
                               consentToDrop);
    setDataSaved(false);
    setHeader(reading.header);
    if (reading.datesReplaced)
        setHourlyDates(reading.hourlyDates);
    setRecords(std::move(reading.records));
    return TakeOver::Archive;
}

ArchiveSession::TakeOver ArchiveSession::takeFreshHeader(const MeterHeader& replacement,
                                                         const MeterHeader& refreshed, int kind,
                                                         const QDateTime& readTime,
                                                         bool consentToDrop) {
    switch (classifyHeaderOnlyRead(header_, replacement, !records_.empty())) {
    case HeaderOnlyCase::SameMeter:
        // The archive stays the same archive: its kind, read time and stored values are kept.
        setHeader(refreshed);
        break;
    case HeaderOnlyCase::OtherMeter: {
        if (!dataSaved_ && !consentToDrop)
            return TakeOver::NeedsConsent;
        MeterHeader stamped = replacement;
        stampRead(stamped, kind, readTime);
        setHeader(stamped);
        setHourlyDates({});
        setRecords({});
        setDataSaved(true);
        break;
    }
    case HeaderOnlyCase::NoArchive: {
        MeterHeader stamped = replacement;
        stampRead(stamped, kind, readTime);
        setHeader(stamped);
        break;
    }
    }
    return TakeOver::Header;
}

ArchiveSession::TakeOver ArchiveSession::takeHeaderBlocks(const HeaderBlocks& blocks, int kind,
                                                          const QDateTime& readTime,
                                                          bool consentToDrop) {
    if (!blocks.status.ok())
        return TakeOver::Nothing;
    // A fresh record holds only what the meter sent.
    MeterHeader fresh;
    applyHeaderBlocks(blocks, fresh);
    MeterHeader refreshed = header_;
    applyHeaderBlocks(blocks, refreshed);
    return takeFreshHeader(fresh, refreshed, kind, readTime, consentToDrop);
}

void ArchiveSession::takeFile(StoredArchive archive) {
    setHeader(archive.header);
    setHourlyDates(archive.hourlyDates);
    setRecords(std::move(archive.records));
}

void ArchiveSession::markSaved() {
    setDataSaved(true);
}

int ArchiveSession::importCardCell(const CellImage& cell, bool toDaily, const QDateTime& readTime) {
    CardCellContents contents = decodeCardCell(cell, header_);
    sortRecords(contents.records);
    const int kind = toDaily ? kAllDaily : kCardData;
    if (toDaily) {
        keepLastRecordOfEachDay(contents.records);
        contents.hourlyDates.clear();
    }
    stampRead(contents.header, kind, readTime);
    setDataSaved(false);
    setHeader(contents.header);
    setHourlyDates(contents.hourlyDates);
    setRecords(std::move(contents.records));
    return kind;
}

void ArchiveSession::replaceArchive(const MeterHeader& header, RecordList records,
                                    const QStringList& hourlyDates, bool saved) {
    setDataSaved(saved);
    setHeader(header);
    setHourlyDates(hourlyDates);
    setRecords(std::move(records));
}

void ArchiveSession::setHeader(const MeterHeader& header) {
    header_ = header;
    emit headerChanged();
}

void ArchiveSession::setRecords(RecordList records) {
    records_ = std::move(records);
    emit recordsChanged();
}

void ArchiveSession::setHourlyDates(const QStringList& dates) {
    hourlyDates_ = dates;
    emit hourlyDatesChanged();
}

void ArchiveSession::setDataSaved(bool saved) {
    if (saved == dataSaved_)
        return;
    dataSaved_ = saved;
    emit dataSavedChanged(saved);
}

} // namespace kelvo
