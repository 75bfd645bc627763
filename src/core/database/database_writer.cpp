// SPDX-License-Identifier: GPL-3.0-or-later
#include "database_writer.h"

#include <map>
#include <mutex>

#include <QCoreApplication>

namespace kelvo {
namespace {

struct Writers {
    std::mutex lock;
    std::map<std::pair<QString, int>, std::shared_ptr<DatabaseWriter>> byTarget;
};

Writers& writers() {
    static Writers all;
    return all;
}

// Writers go with the application, while Qt's SQL drivers are still there to close their
// connections.
void closeAllWriters() {
    std::map<std::pair<QString, int>, std::shared_ptr<DatabaseWriter>> closing;
    {
        const std::scoped_lock held(writers().lock);
        closing.swap(writers().byTarget);
    }
    closing.clear();
}

} // namespace

std::shared_ptr<DatabaseWriter> DatabaseWriter::of(const DatabaseTarget& target) {
    Writers& all = writers();
    const std::scoped_lock held(all.lock);
    if (all.byTarget.empty())
        qAddPostRoutine(closeAllWriters);
    std::shared_ptr<DatabaseWriter>& writer = all.byTarget[{target.path, target.busyWaitMs}];
    if (!writer)
        writer = std::make_shared<DatabaseWriter>(target);
    return writer;
}

DatabaseWriter::DatabaseWriter(DatabaseTarget target) : target_(std::move(target)) {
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
