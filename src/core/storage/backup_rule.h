#pragma once

#include <QString>

namespace kelvo {

// "<base name>.BAK" in the data folder: the name under which a file that is saved over keeps
// its old content. Files of one base name in any folder and with any extension share it.
QString backupPathFor(const QString& fileName, const QString& dataFolder);

// Moves the file about to be replaced to its backup name (or copies it there when it cannot be
// moved), while the previous backup is only set aside: until the new file is in place either
// step can be undone, so a failed save loses neither the old file nor the old backup.
class BackupStep {
public:
    BackupStep(const QString& target, const QString& backup);
    ~BackupStep();
    BackupStep(const BackupStep&) = delete;
    BackupStep& operator=(const BackupStep&) = delete;

    // Nothing to do when the target does not exist yet. False when the old file could neither
    // be moved nor copied; everything is then as it was.
    bool make();
    // The new file did not arrive: the old file and the previous backup go back in place.
    void undo();
    // The new file is in place: the previous backup is dropped.
    void finish();

private:
    QString target_;
    QString backup_;
    QString setAside_; // the previous backup while the step can still be undone
    bool moved_ = false;
    bool copied_ = false;
};

} // namespace kelvo
