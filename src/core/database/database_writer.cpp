// SPDX-License-Identifier: GPL-3.0-or-later
#include "database_writer.h"

namespace kelvo {

// There is one writer per (path, busy wait) pair, shared by every caller and looked up under the
// lock. The same path with a different busy wait gets a writer of its own.
std::shared_ptr<DatabaseWriter> DatabaseWriters::of(const DatabaseTarget& target) {
    const std::scoped_lock held(lock_);
    std::shared_ptr<DatabaseWriter>& writer = byTarget_[{target.path, target.busyWaitMs}];
    if (!writer)
        writer = std::make_shared<DatabaseWriter>(target);
    return writer;
}

DatabaseWriter::DatabaseWriter(DatabaseTarget target) : target_(std::move(target)) {
    // A single thread that never expires runs every job, so the connection is always used on the
    // thread that opened it, as Qt connections require.
    thread_.setMaxThreadCount(1);
    thread_.setExpiryTimeout(-1);
    thread_.setObjectName(QStringLiteral("kelvo-database-writer"));
}

DatabaseWriter::~DatabaseWriter() {
    // The connection is closed where it was opened, after every job queued before.
    runOn<void>(
        thread_, [this] { database_.reset(); }, nullptr, [] {})
        .waitForFinished();
    thread_.waitForDone();
}

// The database is opened lazily on first use. A failed open leaves database_ null, so the next
// call tries again.
Status DatabaseWriter::openOnce() {
    if (database_)
        return {};
    Result<std::shared_ptr<ArchiveDatabase>> opened = ArchiveDatabase::open(target_);
    if (!opened.ok())
        return opened.status;
    database_ = std::move(opened.value);
    return {};
}

} // namespace kelvo
