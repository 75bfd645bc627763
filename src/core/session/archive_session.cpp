/*
 * Holds one meter's archive in memory and decides how each incoming result replaces it: a port
 * reading, a fresh header, a card cell or a loaded file. Each take-over checks whether an unsaved
 * archive of another meter would be lost, and returns NeedsConsent before any state changes.
 * Otherwise it changes state only through the private setters, which emit the matching change
 * signals. The constructor builds the link over the backend and the runner over the link, and the
 * destructor stops the runner before the members go.
 */
#include "archive_session.h"

#include <algorithm>

#include "card/cell_blocks.h"
#include "common/read_time.h"
#include "link/any_port_backend.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "protocol/archive_kind.h"
#include "protocol/daily_merge.h"
#include "protocol/sort_records.h"

namespace kelvo {

ArchiveSession::ArchiveSession(DataFolder folder, std::unique_ptr<PortBackend> backend,
                               QObject* parent)
    : QObject(parent), dataFolder_(std::move(folder)) {
    // With no backend given, AnyPortBackend is used. link_ must exist before runner_, which is
    // built on it.
    if (!backend)
        backend = std::make_unique<AnyPortBackend>();
    link_ = std::make_unique<MeterLink>(std::move(backend));
    runner_ = std::make_unique<RequestRunner>(*link_);
    // A session that has read nothing still has a read time in its header, taken from when the
    // session was made.
    header_.readTime = dateTimeToReadTime(QDateTime::currentDateTime());
}

ArchiveSession::~ArchiveSession() {
    // A request still running would hand its result to a session that is gone.
    runner_->stopAndWait();
}

void ArchiveSession::setPortName(const QString& portName) {
    // An equal value returns without emitting, so a signal always means a real change; the same
    // holds for the other plain setters.
    if (portName == portName_)
        return;
    portName_ = portName;
    emit portNameChanged(portName_);
}

void ArchiveSession::setArchiveKind(int kind) {
    if (kind == archiveKind_)
        return;
    archiveKind_ = kind;
    emit archiveKindChanged(kind);
}

bool ArchiveSession::chooseDay(int index) {
    // With three hourly dates, an index of 3 or -1 is refused and dayIndex_ stays as it was.
    if (index < 0 || index >= hourlyDates_.size())
        return false;
    dayIndex_ = index;
    emit dayChanged(index);
    return true;
}

void ArchiveSession::setDataFolder(const DataFolder& folder) {
    if (folder == dataFolder_)
        return;
    dataFolder_ = folder;
    emit dataFolderChanged();
}

DeviceDescription ArchiveSession::description() const {
    return dataFolder_.description(header_.meterNumber);
}

bool ArchiveSession::requestRunning() const {
    return runner_->isRunning();
}

bool ArchiveSession::dropsUnsavedOtherMeter(const MeterHeader& incoming) const {
    // When dataSaved_ is true, nothing unsaved can be lost, so no consent is needed. The
    // classification is told whether records exist, because with no records there is no archive to
    // lose.
    return !dataSaved_ && classifyHeaderOnlyRead(header_, incoming, !records_.empty()) ==
                              HeaderOnlyCase::OtherMeter;
}

ArchiveSession::TakeOver ArchiveSession::takeReading(ArchiveReading& reading, int kind,
                                                     bool consentToDrop) {
    // A request that broke off before the archive was reached leaves everything as it was.
    if (!reading.headerRead)
        return TakeOver::Nothing;
    // A header came but no archive: this is handled as a header-only read, with the same header as
    // both replacement and refreshed.
    if (!reading.archiveRead)
        return takeFreshHeader(reading.header, reading.header, kind, reading.readTime,
                               consentToDrop);
    // The meter is known only once its header came: the question comes before anything of
    // the archive in memory goes.
    if (!consentToDrop && dropsUnsavedOtherMeter(reading.header))
        return TakeOver::NeedsConsent;
    // The header is set before the records, so listeners of recordsChanged who rebuild the table
    // already find the new header.
    setDataSaved(false);
    source_ = ReadSource::Port;
    setHeader(reading.header);
    // Hourly dates change only when the reading replaced them; otherwise the old list and the
    // chosen day stay.
    if (reading.datesReplaced)
        setHourlyDates(reading.hourlyDates);
    // rawBlocks_ has no signal of its own; it is set before setRecords, so a listener of
    // recordsChanged finds blocks that match the records.
    rawBlocks_ = std::move(reading.rawBlocks);
    setRecords(std::move(reading.records));
    return TakeOver::Archive;
}

ArchiveSession::TakeOver ArchiveSession::takeFreshHeader(const MeterHeader& replacement,
                                                         const MeterHeader& refreshed, int kind,
                                                         const QDateTime& readTime,
                                                         bool consentToDrop) {
    // The classification is given the new header and whether records are in memory, and picks one
    // of three cases.
    switch (classifyHeaderOnlyRead(header_, replacement, !records_.empty())) {
    case HeaderOnlyCase::SameMeter:
        // The archive stays the same archive: its kind, read time and stored values are kept.
        setHeader(refreshed);
        break;
    case HeaderOnlyCase::OtherMeter: {
        if (!dataSaved_ && !consentToDrop)
            return TakeOver::NeedsConsent;
        MeterHeader stamped = replacement;
        // Only a header that replaces the archive's is stamped with the request's kind and read
        // time; the SameMeter case keeps the old stamp.
        stampRead(stamped, kind, readTime);
        setHeader(stamped);
        // The other meter's archive goes entirely. It is then marked saved, because an empty
        // archive has nothing left to lose.
        setHourlyDates({});
        rawBlocks_ = {};
        setRecords({});
        setDataSaved(true);
        break;
    }
    // No records are in memory, so only the header is replaced and the saved flag is left as it
    // was.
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
    // The same blocks are applied twice. The fresh header is used to tell whether this is another
    // meter. The refreshed one is the current header with the meter's new values, for the
    // SameMeter case.
    applyHeaderBlocks(blocks, fresh);
    MeterHeader refreshed = header_;
    applyHeaderBlocks(blocks, refreshed);
    return takeFreshHeader(fresh, refreshed, kind, readTime, consentToDrop);
}

ArchiveSession::TakeOver ArchiveSession::takeFile(StoredArchive archive, bool consentToDrop) {
    if (!consentToDrop && dropsUnsavedOtherMeter(archive.header))
        return TakeOver::NeedsConsent;
    // The table is laid out by the kind, so the kind is the file's before its records come.
    setArchiveKind(archive.header.archiveKind);
    source_ = ReadSource::File;
    setHeader(archive.header);
    setHourlyDates(archive.hourlyDates);
    // A file has no raw blocks, so the blocks of an earlier read are dropped and cannot be saved
    // beside this archive.
    rawBlocks_ = {};
    setRecords(std::move(archive.records));
    return TakeOver::Archive;
}

void ArchiveSession::markSaved() {
    setDataSaved(true);
}

ArchiveSession::TakeOver ArchiveSession::importCardCell(const CellImage& cell, bool toDaily,
                                                        const QDateTime& readTime,
                                                        bool consentToDrop) {
    // An empty cell is rejected before it is decoded, so the archive in memory and the consent
    // question are untouched.
    if (!cellHoldsData(cell))
        return TakeOver::Nothing;
    CardCellContents contents = decodeCardCell(cell, header_);
    if (!consentToDrop && dropsUnsavedOtherMeter(contents.header))
        return TakeOver::NeedsConsent;
    // Records are sorted before anything else, so both the daily and the card forms of the archive
    // get them in order.
    sortRecords(contents.records);
    const int kind = toDaily ? kAllDaily : kCardData;
    if (toDaily) {
        keepLastRecordOfEachDay(contents.records);
        // The daily kind has no hourly days, so the list is cleared, which also sets dayIndex_ to
        // -1.
        contents.hourlyDates.clear();
    }
    stampRead(contents.header, kind, readTime);
    // The kind is set before the records arrive, as in takeFile, because the table is laid out by
    // it.
    setArchiveKind(kind);
    setDataSaved(false);
    source_ = ReadSource::Card;
    setHeader(contents.header);
    setHourlyDates(contents.hourlyDates);
    rawBlocks_ = cellBlocks(cell, kind);
    setRecords(std::move(contents.records));
    return TakeOver::Archive;
}

// Unlike the take-overs, this asks no consent and leaves source_ and the archive kind as they
// were.
void ArchiveSession::replaceArchive(const MeterHeader& header, RecordList records,
                                    const QStringList& hourlyDates, bool saved) {
    setDataSaved(saved);
    setHeader(header);
    setHourlyDates(hourlyDates);
    rawBlocks_ = {};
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
    // A new list shows its first day; the table follows with the records.
    dayIndex_ = dates.isEmpty() ? -1 : 0;
    emit hourlyDatesChanged();
}

void ArchiveSession::setDataSaved(bool saved) {
    if (saved == dataSaved_)
        return;
    dataSaved_ = saved;
    emit dataSavedChanged(saved);
}

} // namespace kelvo
