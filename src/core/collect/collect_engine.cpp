// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_engine.h"

#include <QTimer>

#include "keeping/keep_reading.h"
#include "keeping/stored_history_read.h"
#include "link/any_port_backend.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "messages/status_messages.h"
#include "protocol/archive_request.h"
#include "storage/data_folder.h"

namespace kelvo {
namespace {

// Failures of the line that another try may cure; a refused meter or a full disk it will not.
bool isLinkFailure(const Status& status) {
    // Only these three codes count; any other failure ends the line without another try.
    return status == StatusCode::PortUnavailable || status == StatusCode::PortLost ||
           status == StatusCode::NoAnswer;
}

} // namespace

// SinceLast, and any value the switch does not list, reads the daily archive since the last read.
int archiveKindFor(CollectKind kind) {
    switch (kind) {
    case CollectKind::AllDaily:
        return kAllDaily;
    case CollectKind::AllHourly:
        return kAllHourly;
    case CollectKind::SinceLast:
        break;
    }
    return kDailySinceLastRead;
}

// What one attempt brought back from its worker thread.
struct CollectEngine::AttemptResult {
    Status status;
    // Set from the header the meter sent, if one came.
    std::optional<int> meterNumber;
    // True when the header's number differs from the line's expected one; acceptsHeader then
    // refuses the header.
    bool wrongMeter = false;
    int records = 0;
    // Set only when keepReading ran; otherwise keepStatus reports Ok.
    bool saveTried = false;
    KeptReading kept;

    // Why what came was not kept: the data file's save, else the database write.
    Status keepStatus() const { return saveTried ? kept.status() : Status{}; }
};

// A line being read: its clock runs across its attempts and the waits between them.
struct CollectEngine::Job {
    // Started once per line, so its seconds cover every attempt and every retry wait.
    QElapsedTimer clock;
    // The runner owns the link (as its child), so the link outlives the runner's last wait.
    std::unique_ptr<RequestRunner> runner;
    // A waiting job has no running request, so stop ends it directly.
    bool waiting = false; // between attempts
};

CollectEngine::CollectEngine(std::vector<CollectLine> lines, Options options,
                             BackendFactory backends, QObject* parent)
    : QObject(parent), options_(std::move(options)), backends_(std::move(backends)) {
    // A line's port may be a device or a converter's URL, as --port may.
    if (!backends_)
        backends_ = [limits = options_.limits] { return std::make_unique<AnyPortBackend>(limits); };
    // Ports that name one device share it, whatever name or link each line uses.
    std::map<QString, std::size_t> deviceIndex;
    // Each line maps to a device by its resolved name; the rows of one device keep list order,
    // which startLine follows through next.
    for (CollectLine& line : lines) {
        const PortSpec& port = portOfRow_.emplace_back(options_.ports.resolve(line.port));
        const QString device = resolvedDevice(port);
        // emplace keeps the first index of a device already seen, so a later line on it joins that
        // device's rows.
        const auto [it, added] = deviceIndex.emplace(device, devices_.size());
        if (added)
            devices_.emplace_back();
        devices_[it->second].rows.push_back(int(rows_.size()));
        deviceOfRow_.push_back(it->second);
        CollectRow row;
        row.outcome.meterNumber = line.meterNumber;
        row.line = std::move(line);
        rows_.push_back(std::move(row));
    }
}

CollectEngine::~CollectEngine() = default;

void CollectEngine::start() {
    if (started_)
        return;
    started_ = true;
    // With no line started, checkDone emits finished straight away.
    fillSlots();
    checkDone();
}

void CollectEngine::stop() {
    if (!isRunning() || stopping_)
        return;
    stopping_ = true;
    // Waiting rows are gathered first because endLine erases from jobs_, which would break this
    // loop's iteration.
    std::vector<int> waiting;
    // Running jobs are only cancelled here; each ends later through endAttempt with its own
    // result.
    for (auto& [row, job] : jobs_) {
        if (job->waiting)
            waiting.push_back(row);
        else if (job->runner)
            job->runner->cancel();
    }
    for (int row : waiting)
        endLine(row, CollectState::Interrupted);
    checkDone();
}

void CollectEngine::fillSlots() {
    // Devices are tried in order of first appearance; a busy device or one with no lines left is
    // skipped, and nothing starts once jobs reach the limit or a stop was asked.
    for (std::size_t d = 0; d < devices_.size() && !stopping_; ++d) {
        if (int(jobs_.size()) >= options_.jobs)
            return;
        const Device& device = devices_[d];
        if (!device.busy && device.next < device.rows.size())
            startLine(d);
    }
}

void CollectEngine::startLine(std::size_t device) {
    Device& d = devices_[device];
    // Takes the device's next row in list order; busy keeps a second line of this device from
    // starting meanwhile.
    const int row = d.rows[d.next++];
    d.busy = true;
    auto job = std::make_unique<Job>();
    job->clock.start();
    jobs_.emplace(row, std::move(job));
    rows_[row].outcome.state = CollectState::Running;
    startAttempt(row);
}

void CollectEngine::startAttempt(int row) {
    Job& job = *jobs_.at(row);
    job.waiting = false;
    CollectOutcome& outcome = rows_[row].outcome;
    // attempts counts every try; blocks restarts from zero since a retry reads everything again.
    ++outcome.attempts;
    outcome.blocks = 0;
    const CollectLine& line = rows_[row].line;
    // A fresh backend and link for each attempt; the runner owns the link, so both go together
    // when the runner is retired.
    auto* link = new MeterLink(backends_());
    job.runner = std::make_unique<RequestRunner>(*link);
    link->setParent(job.runner.get());
    connect(link, &MeterLink::progressChanged, this, [this, row](int maximum, int position) {
        // Progress without a known maximum, or arriving after the line ended, is ignored.
        if (maximum <= 0 || !jobs_.contains(row))
            return;
        rows_[row].outcome.blocks = position;
        emit lineChanged(row);
    });
    // With retries 2, attempts 1 and 2 may retry and attempt 3 is the last.
    const bool mayRetry = outcome.attempts <= options_.retries;
    ArchiveRequest request;
    request.kind = archiveKindFor(line.kind);
    const std::optional<int> expected = line.meterNumber;
    const KeepingPlace place{DataFolder(options_.dataFolder), options_.database, &writers_};
    // The work runs on a worker thread, so it captures its inputs by value and reports only
    // through the returned result.
    auto work = [port = portOfRow_[std::size_t(row)], request, expected, place,
                 mayRetry](MeterLink& meter) mutable {
        AttemptResult result;
        request.acceptsHeader = [&result, expected](const MeterHeader& header) {
            result.meterNumber = header.meterNumber;
            // A line with no expected number accepts any meter.
            result.wrongMeter = expected && *expected != header.meterNumber;
            return !result.wrongMeter;
        };
        const ArchiveReading reading = readJoiningStoredHistory(meter, port, request, MeterHeader{},
                                                                storedHistoryOf(place.folder));
        result.status = reading.status;
        result.records = int(reading.records.size());
        // A wrong meter's data is never saved.
        if (result.wrongMeter)
            return result;
        // A failure another try may cure keeps nothing: the next try brings it all again.
        if (isLinkFailure(result.status) && mayRetry && !meter.cancelRequested())
            return result;
        // Records that came before a failure are still kept, as is a successful read that brought
        // none.
        if (!reading.records.empty() || result.status.ok()) {
            result.saveTried = true;
            result.kept = keepReading(place, {reading.header, reading.records, request.kind,
                                              &reading.rawBlocks, ReadSource::Port});
        }
        return result;
    };
    job.runner->start<AttemptResult>(
        work, [this, row](const AttemptResult& result) { endAttempt(row, result); });
    emit lineChanged(row);
}

void CollectEngine::endAttempt(int row, const AttemptResult& result) {
    Job& job = *jobs_.at(row);
    // endAttempt runs inside the runner's hand-over, so the runner is parked in retired_ and freed
    // on the next turn of the event loop.
    retired_.push_back(std::move(job.runner));
    QTimer::singleShot(0, this, [this] { retired_.clear(); });
    CollectOutcome& outcome = rows_[row].outcome;
    if (result.meterNumber)
        outcome.meterNumber = result.meterNumber;
    outcome.records = result.records;
    if (result.status.ok() && !result.wrongMeter)
        ++outcome.blocks; // the last block's progress comes before it is read
    if (result.saveTried && result.kept.file.status.ok())
        outcome.file = result.kept.file.path;
    if (result.wrongMeter) {
        outcome.records = 0;
        outcome.message = QStringLiteral("На порту %1 прибор %2, а ожидался %3")
                              .arg(rows_[row].line.port)
                              .arg(*result.meterNumber)
                              .arg(*rows_[row].line.meterNumber);
        endLine(row, CollectState::Failed);
        return;
    }
    // A cancel, or any failure once stop was asked, ends the line Interrupted rather than Failed;
    // a failed save is still reported.
    if (result.status == StatusCode::Cancelled || (stopping_ && !result.status.ok())) {
        if (const Status kept = result.keepStatus(); !kept.ok())
            outcome.message = statusText(kept);
        endLine(row, CollectState::Interrupted);
        return;
    }
    if (!result.status.ok()) {
        outcome.message = statusLine(result.status);
        // Only link failures with tries left wait and retry; the line stays in jobs_ while it
        // waits.
        if (isLinkFailure(result.status) && outcome.attempts <= options_.retries) {
            job.waiting = true;
            emit lineChanged(row);
            QTimer::singleShot(options_.retryWaitMs, this, [this, row] {
                const auto it = jobs_.find(row);
                // stop may have ended the line, or be under way, while the timer ran, so the job
                // is checked again before the next try.
                if (it != jobs_.end() && it->second->waiting && !stopping_)
                    startAttempt(row);
            });
            return;
        }
        endLine(row, CollectState::Failed);
        return;
    }
    // A good read whose file or database write failed still counts as Failed.
    if (const Status kept = result.keepStatus(); !kept.ok()) {
        outcome.message = statusText(kept);
        endLine(row, CollectState::Failed);
        return;
    }
    outcome.message.clear();
    endLine(row, CollectState::Read);
}

void CollectEngine::endLine(int row, CollectState state) {
    const auto it = jobs_.find(row);
    if (it != jobs_.end()) {
        rows_[row].outcome.seconds = double(it->second->clock.elapsed()) / 1000.0;
        jobs_.erase(it);
    }
    rows_[row].outcome.state = state;
    // Freeing the device lets fillSlots start its next line.
    devices_[deviceOfRow_[row]].busy = false;
    // The next line goes before the news of this one, so whoever hears of the end of a line
    // finds the following ones already begun.
    fillSlots();
    emit lineChanged(row);
    checkDone();
}

void CollectEngine::checkDone() {
    // finished is emitted once, only after start and when no job remains.
    if (done_ || !started_ || !jobs_.empty())
        return;
    done_ = true;
    emit finished();
}

} // namespace kelvo
