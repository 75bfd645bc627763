#include "data_file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "backup_rule.h"

namespace kelvo {
namespace {

QString shownPath(const QString& fileName) {
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

QString writeFailed(const QString& fileName) {
    return QStringLiteral("Не удалось записать файл\n%1").arg(shownPath(fileName));
}

QString backupFailed(const QString& fileName, const QString& backup) {
    return QStringLiteral("Не удалось сохранить прежний файл\n%1\nкак %2.\nДанные не записаны.")
        .arg(shownPath(fileName), shownPath(backup));
}

} // namespace

bool saveArchive(const QString& fileName, const QString& dataFolder, const MeterHeader& header,
                 const RecordList& records, QString& error) {
    if (records.empty()) {
        error = kNothingToSaveMessage;
        return false;
    }
    const QByteArray bytes = encodeDataFile(header, records);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        error = writeFailed(fileName);
        return false;
    }
    const QString backup = backupPathFor(fileName, dataFolder);
    BackupStep backupStep(fileName, backup);
    if (!backupStep.make()) {
        file.cancelWriting();
        error = backupFailed(fileName, backup);
        return false;
    }
    if (!file.commit()) {
        error = writeFailed(fileName);
        return false; // the backup step undoes itself
    }
    backupStep.finish();
    return true;
}

bool loadArchive(const QString& fileName, StoredArchive& archive, QString& error) {
    QFile file(fileName);
    // Regular files only: a folder has no content, and a pipe or a device would never end.
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        error = kOpenFailedMessage;
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || !decodeDataFile(bytes, archive)) {
        error = kOpenFailedMessage;
        return false;
    }
    return true;
}

} // namespace kelvo
