#pragma once

#include <QString>

#include "common/status.h"

namespace kelvo {

// "<base name>.BAK" in the data folder: the name under which a file that is saved over keeps
// its old content. Files of one base name in any folder and with any extension share it.
QString backupPathFor(const QString& fileName, const QString& dataFolder);

// The old content of a file about to be saved over, held under a temporary name beside its
// backup until the new content is in place: a hard link to the old file, or a synced copy
// where a link cannot be made (a symbolic link, another file system). The file under the name
// is never moved away, so there is a file under it at every moment; a save that fails leaves
// the old file and the old backup as they were.
class PendingBackup {
public:
    PendingBackup(const QString& target, const QString& backup);
    ~PendingBackup();
    PendingBackup(const PendingBackup&) = delete;
    PendingBackup& operator=(const PendingBackup&) = delete;

    // Nothing to do when the target does not exist yet, or is the backup itself.
    // OldFileNotKept, naming the target and the backup, when the old content could not be kept.
    Status make();
    // The new file is in place: the kept content becomes the backup. OldFileNotKept when it
    // could not be put there (the new file stays).
    Status finish();

private:
    Status notKept(const QString& cause, Problem reason = Problem::None) const;

    QString target_;
    QString backup_;
    QByteArray temporary_; // the kept content, while there is one
};

} // namespace kelvo
