#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

#include "common/status.h"

namespace kelvo {

// How a write meets a name that is already taken.
enum class WriteMode {
    Replace,   // the new content takes the name; a symbolic link there is replaced, not followed
    CreateNew, // the name is reserved atomically: a taken name is never replaced
};

// New content for a name, first written whole to an exclusive temporary file beside it and
// synced to the disk; then put under the name in one step. Gone again unless it was put there.
class StagedFile {
public:
    explicit StagedFile(const QString& path);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes and syncs the temporary file. A failure is FileNotWritten, naming the file.
    Status write(const QByteArray& bytes);
    // Puts the content under the name: Replace renames over it (a link there is replaced, not
    // followed; anything else but a regular file is refused, never replaced), CreateNew links
    // it there only if the name is free (NameTaken when it is not). Then syncs the folder.
    Status place(WriteMode mode);

private:
    QByteArray target_;
    QByteArray folder_;
    QByteArray temporary_;
    bool staged_ = false;
};

// Writes a whole file so that it is on the disk when this returns Ok. On a failure before
// the content is under the name nothing there has changed; a failed sync of the folder after
// it is still reported. A failure is FileNotWritten (or NameTaken), naming the file.
Status writeFileSafely(const QString& path, const QByteArray& bytes, WriteMode mode);

// The output a user names for a report or a picture. A character device or a FIFO there (or a
// link to one) is written directly, every write checked, so that /dev/null swallows it,
// /dev/full fails and a FIFO's reader gets it (a FIFO nobody reads fails at once); the device
// node stays what it is. Anything else goes as writeFileSafely(Replace) does.
Status writeOutputFile(const QString& path, const QByteArray& bytes);

// Removes the temporary files that saves killed midway left in `folder` ("." + a name of a
// data file, a backup, a description or config.kvc + "." + six characters) once they are more
// than a day old: by then no save still running can own them.
void removeStaleTemporaries(const QString& folder);

// fsync of a folder, so that a rename or a link in it survives a power cut. A failure is
// FileNotWritten, naming the folder.
Status syncFolder(const QString& folder);
// fsync of a file's content written by others (a database engine); a file that is not there
// has nothing to sync.
Status syncFileIfPresent(const QString& path);

// The steps of a save over an existing file, for tests that stop a save between them.
enum class SaveStep { NewContentWritten, BackupLinked, NewContentInPlace };
// Called at each step; returning false stops the save there, as a killed process would. Null
// (the default) lets every save run through.
void setSaveStepHook(std::function<bool(SaveStep)> hook);
bool saveStepAllowed(SaveStep step);

} // namespace kelvo
