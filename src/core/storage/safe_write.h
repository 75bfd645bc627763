#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

namespace kelvo {

// How a write meets a name that is already taken.
enum class WriteMode {
    Replace,   // the new content takes the name; a symbolic link there is replaced, not followed
    CreateNew, // the name is reserved atomically: a taken name is never replaced
};

struct WriteResult {
    bool ok = false;
    bool nameTaken = false; // CreateNew only: somebody has the name; nothing was written
    QString cause;          // why it failed, in the system's words
};

// New content for a name, first written whole to an exclusive temporary file beside it and
// synced to the disk; then put under the name in one step. Gone again unless it was put there.
class StagedFile {
public:
    explicit StagedFile(const QString& path);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes and syncs the temporary file; false with the cause.
    bool write(const QByteArray& bytes, QString& cause);
    // Puts the content under the name: Replace renames over it (a link there is replaced, not
    // followed; anything else but a regular file is refused, never replaced), CreateNew links
    // it there only if the name is free. Then syncs the folder.
    WriteResult place(WriteMode mode);

private:
    QByteArray target_;
    QByteArray folder_;
    QByteArray temporary_;
    bool staged_ = false;
};

// Writes a whole file so that it is on the disk when this returns true. On a failure before
// the content is under the name nothing there has changed; a failed sync of the folder after
// it is still reported.
WriteResult writeFileSafely(const QString& path, const QByteArray& bytes, WriteMode mode);

// The output a user names for a report or a picture. A character device or a FIFO there (or a
// link to one) is written directly, every write checked, so that /dev/null swallows it,
// /dev/full fails and a FIFO's reader gets it (a FIFO nobody reads fails at once); the device
// node stays what it is. Anything else goes as writeFileSafely(Replace) does.
WriteResult writeOutputFile(const QString& path, const QByteArray& bytes);

// Removes the temporary files that saves killed midway left in `folder` ("." + a name of a
// data file, a backup, a description or config.kvc + "." + six characters) once they are more
// than a day old: by then no save still running can own them.
void removeStaleTemporaries(const QString& folder);

// fsync of a folder, so that a rename or a link in it survives a power cut.
bool syncFolder(const QString& folder, QString& cause);
// fsync of a file's content written by others (a database engine); a file that is not there
// has nothing to sync.
bool syncFileIfPresent(const QString& path, QString& cause);

// The steps of a save over an existing file, for tests that stop a save between them.
enum class SaveStep { NewContentWritten, BackupLinked, NewContentInPlace };
// Called at each step; returning false stops the save there, as a killed process would. Null
// (the default) lets every save run through.
void setSaveStepHook(std::function<bool(SaveStep)> hook);
bool saveStepAllowed(SaveStep step);

} // namespace kelvo
