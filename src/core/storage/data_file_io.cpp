#include "data_file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "backup_rule.h"
#include "header_image.h"
#include "proposed_name.h"
#include "safe_write.h"

namespace kelvo {
namespace {

QString shownPath(const QString& fileName) {
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

QString writeFailed(const QString& fileName, const QString& cause) {
    return QStringLiteral("Не удалось записать файл\n%1\n%2").arg(shownPath(fileName), cause);
}

QString backupFailed(const QString& fileName, const QString& backup, const QString& cause) {
    return QStringLiteral("Не удалось сохранить прежний файл\n%1\nкак %2.\nДанные не записаны.\n%3")
        .arg(shownPath(fileName), shownPath(backup), cause);
}

} // namespace

bool saveArchive(const QString& fileName, const QString& dataFolder, const MeterHeader& header,
                 const RecordList& records, QString& error, WriteMode mode, bool* nameTaken) {
    if (nameTaken)
        *nameTaken = false;
    if (records.empty()) {
        error = kNothingToSaveMessage;
        return false;
    }
    StagedFile file(fileName);
    QString cause;
    if (!file.write(encodeDataFile(header, records), cause)) {
        error = writeFailed(fileName, cause);
        return false;
    }
    if (mode == WriteMode::CreateNew) {
        // A new name has nothing to keep: it is reserved or the save goes elsewhere.
        const WriteResult placed = file.place(WriteMode::CreateNew);
        if (nameTaken)
            *nameTaken = placed.nameTaken;
        if (!placed.ok)
            error = writeFailed(fileName, placed.cause);
        return placed.ok;
    }
    if (!saveStepAllowed(SaveStep::NewContentWritten))
        return false;
    const QString backupPath = backupPathFor(fileName, dataFolder);
    PendingBackup backup(fileName, backupPath);
    if (!backup.make(cause)) {
        error = backupFailed(fileName, backupPath, cause);
        return false;
    }
    if (!saveStepAllowed(SaveStep::BackupLinked))
        return false;
    const WriteResult placed = file.place(WriteMode::Replace);
    if (!placed.ok) {
        error = writeFailed(fileName, placed.cause);
        return false;
    }
    if (!saveStepAllowed(SaveStep::NewContentInPlace))
        return false;
    if (!backup.finish(cause)) {
        error = backupFailed(fileName, backupPath, cause);
        return false;
    }
    return true;
}

bool saveArchiveAsNew(const QString& folder, const QString& baseName, const MeterHeader& header,
                      const RecordList& records, QString& savedPath, QString& error) {
    // Far more names than saves of one meter in one minute can ever want.
    constexpr int kMostNumbers = 10000;
    for (int number = 1; number <= kMostNumbers; ++number) {
        savedPath = numberedDataFilePath(folder, baseName, number);
        bool nameTaken = false;
        if (saveArchive(savedPath, folder, header, records, error, WriteMode::CreateNew,
                        &nameTaken))
            return true;
        if (!nameTaken)
            return false;
    }
    error = QStringLiteral("Не удалось записать файл\n%1\nвсе имена заняты")
                .arg(QDir::toNativeSeparators(savedPath));
    return false;
}

namespace {

// Opens a data file for reading: a regular file (a folder has no content, and a pipe or a
// device would never end) of a size a meter or a card can have produced.
bool openDataFile(const QString& fileName, QFile& file) {
    const QFileInfo info(fileName);
    return info.isFile() && info.size() <= kLargestDataFile && file.open(QIODevice::ReadOnly);
}

} // namespace

bool loadArchive(const QString& fileName, StoredArchive& archive, QString& error) {
    QFile file(fileName);
    if (!openDataFile(fileName, file)) {
        error = kOpenFailedMessage;
        return false;
    }
    // The size again, as read: the file may have grown since it was looked at.
    const QByteArray bytes = file.read(kLargestDataFile + 1);
    if (bytes.size() > kLargestDataFile) {
        error = kOpenFailedMessage;
        return false;
    }
    if (file.error() != QFileDevice::NoError || !decodeDataFile(bytes, archive)) {
        error = kOpenFailedMessage;
        return false;
    }
    return true;
}

bool loadArchiveHeader(const QString& fileName, MeterHeader& header, QString& error) {
    QFile file(fileName);
    if (!openDataFile(fileName, file)) {
        error = kOpenFailedMessage;
        return false;
    }
    const QByteArray image = file.read(kHeaderImageSize);
    if (file.error() != QFileDevice::NoError || !decodeHeaderImage(image, header)) {
        error = kOpenFailedMessage;
        return false;
    }
    return true;
}

} // namespace kelvo
