// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include <QFuture>
#include <QThreadPool>

#include "archive_database.h"
#include "common/blocking_work.h"
#include "common/status.h"
#include "database_target.h"

namespace kelvo {

// The one writer of a database (a SQLite file or a PostgreSQL URI): a thread of its own with one
// connection, opened by the first job and kept, so the schema is checked once, and the jobs of
// every caller queue there one after another. Nothing waits for the database on the caller's
// thread unless it asks to: a window takes the future's result with a continuation on its own
// thread, a worker or the command line waits for it.
class DatabaseWriter {
public:
    explicit DatabaseWriter(DatabaseTarget target);
    ~DatabaseWriter();
    DatabaseWriter(const DatabaseWriter&) = delete;
    DatabaseWriter& operator=(const DatabaseWriter&) = delete;

    const DatabaseTarget& target() const { return target_; }

    // A job gets the open database, or null with the reason it would not open in `opening`
    // (the next job tries to open it again: a server may be back by then).
    template <class T>
    using Job = std::function<T(ArchiveDatabase* database, const Status& opening)>;

    // Queues `job`; `done` gets its result on `owner`'s thread (runOn), and the future serves
    // whoever waits for it instead.
    template <class T, class Done> QFuture<T> submit(Job<T> job, QObject* owner, Done done) {
        return runOn<T>(
            thread_,
            [this, job = std::move(job)] {
                const Status opening = openOnce();
                return job(database_.get(), opening);
            },
            owner, std::move(done));
    }
    template <class T> QFuture<T> submit(Job<T> job) {
        return submit<T>(std::move(job), nullptr, [](const T&) {});
    }

    // From a job whose work failed: the connection may be dead (a server restarted), so the next
    // job opens a new one.
    void forgetConnection() { database_.reset(); }

private:
    Status openOnce();

    DatabaseTarget target_;
    // One thread that never expires: Qt's connections belong to the thread that opened them.
    QThreadPool thread_;
    std::shared_ptr<ArchiveDatabase> database_;
};

// The database writers of one program (or of one collection run): one per database, made at its
// first use and closed with this object, each on its own thread after the jobs queued before.
// Whoever starts the program's work owns it and hands it to what writes.
class DatabaseWriters {
public:
    DatabaseWriters() = default;
    DatabaseWriters(const DatabaseWriters&) = delete;
    DatabaseWriters& operator=(const DatabaseWriters&) = delete;

    std::shared_ptr<DatabaseWriter> of(const DatabaseTarget& target);

private:
    std::mutex lock_;
    std::map<std::pair<QString, int>, std::shared_ptr<DatabaseWriter>> byTarget_;
};

} // namespace kelvo
