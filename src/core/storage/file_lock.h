#pragma once

#include <QString>

namespace kelvo {

// An exclusive lock between programs, held on the file `path` (made when missing, removed
// when released). The system lets go of it when a holder dies, so a killed program never
// leaves a lock behind.
class FileLock {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    enum class Outcome { Locked, Busy, Failed };
    // Waits up to `waitMs` for the lock: Busy when another program held it all that time,
    // Failed (with the cause) when the lock file could not be made (a full disk, no access).
    Outcome lock(int waitMs, QString& cause);

private:
    QByteArray path_;
    int fd_ = -1;
};

} // namespace kelvo
