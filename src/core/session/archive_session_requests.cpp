// The session's requests to the meter: each runs on the session's worker and ends on the
// session's thread, where its result is taken over in one step.
#include "archive_session.h"

#include "keeping/stored_history_read.h"
#include "link/meter_link.h"
#include "link/open_port.h"
#include "link/request_runner.h"
#include "protocol/device_search.h"
#include "protocol/meter_line.h"

namespace kelvo {
bool ArchiveSession::startArchiveRead(const std::optional<DateInterval>& interval,
                                      DumpSink onHeaderBlock) {
    // A request is refused while a reading waits for consent, so pending_ never holds more than
    // one reading.
    if (runner_->isRunning() || pending_)
        return false;
    ArchiveRequest request;
    request.kind = archiveKind_;
    request.today = QDate::currentDate();
    if (interval) {
        request.from = interval->from;
        request.to = interval->to;
    }
    request.onHeaderBlock = std::move(onHeaderBlock);
    // The header and kind are copied now. The worker runs on another thread, and a later
    // setArchiveKind must not change how this result is taken over.
    const MeterHeader current = header_;
    const int kind = archiveKind_;
    return runner_->start<ArchiveReading>(
        [port = ports_.resolve(portName_), request, current,
         history = storedHistoryOf(dataFolder_)](MeterLink& link) {
            return readJoiningStoredHistory(link, port, request, current, history);
        },
        [this, kind](ArchiveReading reading) { finishArchiveRead(std::move(reading), kind); });
}

void ArchiveSession::finishArchiveRead(ArchiveReading reading, int kind) {
    RequestOutcome outcome;
    outcome.kind = RequestOutcome::Kind::Archive;
    outcome.status = reading.status;
    outcome.dumpBytes = reading.dumpBytes;
    outcome.archiveCame = reading.archiveRead;
    outcome.notes = reading.notes;
    // archiveArriving comes before the take-over even when the take-over ends in NeedsConsent,
    // which leaves the archive unchanged.
    if (reading.archiveRead)
        emit archiveArriving();
    outcome.taken = takeReading(reading, kind);
    if (outcome.taken == TakeOver::NeedsConsent)
        pending_ = PendingReading{std::move(reading), {}, false, kind, {}};
    emit requestFinished(outcome);
}

bool ArchiveSession::startCurrentValuesRead(DumpSink onHeaderBlock) {
    if (runner_->isRunning() || pending_)
        return false;
    const PortSpec port = ports_.resolve(portName_);
    // With no kind chosen (-1), a header that replaces the archive is stamped as kind 0.
    const int kind = std::max(archiveKind_, 0);
    return runner_->start<HeaderBlocks>(
        [port, onHeaderBlock = std::move(onHeaderBlock)](MeterLink& link) {
            const OpenPort open(link, port, kMeterLine);
            // A port that will not open gives blocks that carry only its status. takeHeaderBlocks
            // then returns Nothing.
            if (!open.status().ok()) {
                HeaderBlocks unread;
                unread.status = open.status();
                return unread;
            }
            return readHeaderBlocks(link, onHeaderBlock);
        },
        [this, kind](const HeaderBlocks& blocks) { finishCurrentValuesRead(blocks, kind); });
}

void ArchiveSession::finishCurrentValuesRead(const HeaderBlocks& blocks, int kind) {
    RequestOutcome outcome;
    outcome.kind = RequestOutcome::Kind::CurrentValues;
    outcome.status = blocks.status;
    outcome.dumpBytes = blocks.dumpBytes;
    // The read time is taken when the result reaches the session's thread. It is kept in the
    // pending reading, so a later consent stamps the same time.
    const QDateTime readTime = QDateTime::currentDateTime();
    outcome.taken = takeHeaderBlocks(blocks, kind, readTime);
    if (outcome.taken == TakeOver::NeedsConsent)
        pending_ = PendingReading{{}, blocks, true, kind, readTime};
    emit requestFinished(outcome);
}

bool ArchiveSession::startMeterSearch(const QStringList& portNames) {
    if (runner_->isRunning() || pending_)
        return false;
    QList<PortSpec> ports;
    for (const QString& name : portNames)
        ports << ports_.resolve(name);
    return runner_->start<SearchResult>(
        [ports](MeterLink& link) { return searchMeter(link, ports); },
        [this, portNames](const SearchResult& result) {
            RequestOutcome outcome;
            outcome.kind = RequestOutcome::Kind::Search;
            outcome.status = result.status;
            outcome.foundPort = result.portNumber;
            outcome.unavailablePorts = result.unavailablePorts;
            // Nothing found: the port the user chose stays chosen, so the next read does not
            // go to a port that merely came last in the search.
            if (result.portNumber > 0)
                setPortName(portNames.value(result.portNumber - 1));
            emit requestFinished(outcome);
        });
}

ArchiveSession::TakeOver ArchiveSession::takePending(bool consentToDrop) {
    if (!pending_)
        return TakeOver::Nothing;
    // The waiting reading is cleared before the answer is looked at, so a refusal drops it and new
    // requests can start.
    PendingReading pending = std::move(*pending_);
    pending_.reset();
    if (!consentToDrop)
        return TakeOver::Nothing;
    if (pending.headerOnly)
        return takeHeaderBlocks(pending.blocks, pending.kind, pending.readTime, true);
    return takeReading(pending.reading, pending.kind, true);
}

void ArchiveSession::cancelRequest() {
    // Only the runner is told to cancel; the request still ends in requestFinished through its
    // finish step.
    runner_->cancel();
}

} // namespace kelvo
