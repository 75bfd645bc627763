// SPDX-License-Identifier: GPL-3.0-or-later
#include "pending_database_files.h"

#include <QDir>
#include <QFile>

#include "storage/file_lock.h"
#include "storage/safe_write.h"

namespace kelvo {
namespace {

// Two programs saving into one folder (the windows and a collection) change the list in turn.
constexpr int kListLockWaitMs = 5000;

QString listPath(const QString& folder) {
    return QDir(folder).filePath(kPendingDatabaseFileName);
}

// A missing or unopenable file counts as an empty list, and at most 1 MiB is read. Blank lines,
// repeats and lines with a slash are dropped, so "a.dat\nsub/b.dat\na.dat" gives just a.dat.
QStringList readList(const QString& folder) {
    QFile file(listPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A list is a few names; anything larger is not ours to read whole.
    constexpr qint64 kLargestList = 1024 * 1024;
    const QString text = QString::fromUtf8(file.read(kLargestList));
    QStringList names;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Only names of the folder itself: the list never leads a save elsewhere.
        if (!line.contains(QLatin1Char('/')) && !names.contains(line))
            names << line;
    }
    return names;
}

Status listFailed(const QString& folder, const QString& cause, Problem reason = Problem::None) {
    return {
        StatusCode::StorageFailed, Problem::FileNotWritten, listPath(folder), {}, cause, reason};
}

Status writeList(const QString& folder, const QStringList& names) {
    // An empty list is removed rather than written, and the folder is synced so the removal
    // reaches the disk. An absent file already is the empty list.
    if (names.isEmpty()) {
        QFile list(listPath(folder));
        if (!list.exists())
            return {};
        if (!list.remove())
            return listFailed(folder, list.errorString());
        const Status synced = syncFolder(folder);
        return synced.ok() ? synced : listFailed(folder, synced.cause());
    }
    // Every name, the last included, ends with a newline.
    return writeFileSafely(listPath(folder),
                           (names.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(),
                           WriteMode::Replace);
}

// Reading, changing and writing all happen while the lock file is held, so two programs do not
// lose each other's change. It waits up to five seconds and reports a busy lock as FileBusy. A
// list the change leaves equal is not rewritten.
template <class Change> Status changeList(const QString& folder, Change change) {
    FileLock lock(QDir(folder).filePath(QStringLiteral(".database-pending.lock")));
    QString cause;
    switch (lock.lock(kListLockWaitMs, cause)) {
    case FileLock::Outcome::Locked:
        break;
    case FileLock::Outcome::Busy:
        return listFailed(folder, {}, Problem::FileBusy);
    case FileLock::Outcome::Failed:
        return listFailed(folder, cause);
    }
    QStringList names = readList(folder);
    const QStringList before = names;
    change(names);
    return names == before ? Status{} : writeList(folder, names);
}

} // namespace

QStringList pendingDatabaseFiles(const QString& folder) {
    return readList(folder);
}

Status addPendingDatabaseFile(const QString& folder, const QString& fileName) {
    // Adding a name that is already listed leaves the list equal, so nothing is written.
    return changeList(folder, [&fileName](QStringList& names) {
        if (!names.contains(fileName))
            names << fileName;
    });
}

Status removePendingDatabaseFiles(const QString& folder, const QStringList& fileNames) {
    // Nothing to take off needs no lock.
    if (fileNames.isEmpty())
        return {};
    return changeList(folder, [&fileNames](QStringList& names) {
        for (const QString& name : fileNames)
            names.removeAll(name);
    });
}

} // namespace kelvo
