// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QObject>

#include "collect_report.h"
#include "database/database_target.h"
#include "database/database_writer.h"
#include "link/link_limits.h"
#include "link/port_table.h"

namespace kelvo {

class PortBackend;
class RequestRunner;

// The kind of the kind selector a line is read as. Every read of a collection is chosen here.
int archiveKindFor(CollectKind kind);

// Reads the meters of a collection list, each as `read --kind N --save` would (into the data
// folder and the database): lines on
// different devices side by side, up to `jobs` at once, lines on one device one after the
// other in list order. Each read runs on a worker thread of its own; the engine itself lives on
// the thread that made it (a window's or the command line's) and only hands out work and takes
// results there, so it never blocks that thread. A read that fails on the link is tried again
// after a wait in the event loop.
class CollectEngine : public QObject {
    Q_OBJECT
public:
    struct Options {
        int jobs = 4;
        int retries = 2;
        int retryWaitMs = kRetryPauseMs;
        QString dataFolder; // absolute; made at the first save
        // Where each saved read is also stored; a failure there fails the line, the file stays.
        DatabaseTarget database{.off = true, .path = {}};
        // What the lines' port names stand for, and the limits of the default ports.
        PortTable ports{};
        LinkLimits limits{};
    };
    // A fresh way to reach the meters for each attempt; the program's ports by default.
    using BackendFactory = std::function<std::unique_ptr<PortBackend>()>;

    CollectEngine(std::vector<CollectLine> lines, Options options, BackendFactory backends = {},
                  QObject* parent = nullptr);
    ~CollectEngine() override;

    void start();
    // Running reads end as a single read ends on "Отмена", keeping and saving what came; lines
    // not begun stay as they are. `finished` follows once every read has ended.
    void stop();
    bool isRunning() const { return started_ && !done_; }
    bool stopRequested() const { return stopping_; }

    const std::vector<CollectRow>& rows() const { return rows_; }
    int runningCount() const { return int(jobs_.size()); }

signals:
    // A line began, moved on (its blocks) or ended.
    void lineChanged(int row);
    void finished();

private:
    struct Job;
    struct AttemptResult;

    void fillSlots();
    void startLine(std::size_t device);
    void startAttempt(int row);
    void endAttempt(int row, const AttemptResult& result);
    void endLine(int row, CollectState state);
    void checkDone();

    // Every line's database write goes through one writer; declared first, it closes after the
    // requests that still write have ended.
    DatabaseWriters writers_;
    std::vector<CollectRow> rows_;
    Options options_;
    BackendFactory backends_;
    // The lines of each device in list order, the devices in the order they first appear.
    struct Device {
        std::vector<int> rows;
        std::size_t next = 0;
        bool busy = false;
    };
    std::vector<Device> devices_;
    std::vector<std::size_t> deviceOfRow_;
    std::vector<PortSpec> portOfRow_;
    std::map<int, std::unique_ptr<Job>> jobs_;
    // Runners whose request has ended; they go when the event loop next runs, or with the
    // engine, never while their own hand-over is on the stack.
    std::vector<std::unique_ptr<RequestRunner>> retired_;
    bool started_ = false;
    bool stopping_ = false;
    bool done_ = false;
};

} // namespace kelvo
