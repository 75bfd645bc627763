#include "archive_tree.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>

#include "common/date_text.h"
#include "common/read_time.h"
#include "data_file_io.h"
#include "proposed_name.h"
#include "protocol/archive_kind.h"

namespace kelvo {

void ArchiveTree::add(const QString& fileName, const MeterHeader& header) {
    // Equal numbers are equal texts: the lookup needs no text.
    auto found = meterIndex_.constFind(header.meterNumber);
    if (found == meterIndex_.constEnd()) {
        found = meterIndex_.insert(header.meterNumber, meters_.size());
        meters_.append({meterNodeText(header), {}});
    }
    meters_[*found].files.append({fileNodeText(header), fileName});
}

QString meterNodeText(const MeterHeader& header) {
    return QString::number(header.meterNumber);
}

QString fileNodeText(const MeterHeader& header) {
    const QString prefix =
        isHourlyKind(header.archiveKind) ? QStringLiteral("Ч ") : QStringLiteral("С ");
    const ReadTimeParts read = readTimeParts(header.readTime);
    return prefix + dateTimeText(read.date, read.time);
}

bool readDataFileHeader(const QString& path, MeterHeader& header) {
    // Whatever is under the name: a folder, a pipe or a device is no archive, and reading a
    // pipe would wait forever.
    Result<MeterHeader> loaded = loadArchiveHeader(path);
    if (loaded.ok())
        header = loaded.value;
    return loaded.ok();
}

bool addDataFile(ArchiveTree& tree, const QString& folder, const QString& fileName) {
    MeterHeader header;
    if (!readDataFileHeader(QDir(folder).filePath(fileName), header))
        return false;
    tree.add(fileName, header);
    return true;
}

ArchiveTree scanArchiveTree(const QString& folder, QList<Status>* refused) {
    ArchiveTree tree;
    // Listed once and sorted by name here: QDir's own sorting asks the file system about every
    // entry again.
    QStringList names;
    QDirIterator it(folder, {QStringLiteral("*.") + kDataFileSuffix},
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    std::sort(names.begin(), names.end());
    const QDir dir(folder);
    for (const QString& name : names) {
        const Result<MeterHeader> loaded = loadArchiveHeader(dir.filePath(name));
        if (loaded.ok())
            tree.add(name, loaded.value);
        else if (refused)
            *refused << loaded.status;
    }
    return tree;
}

} // namespace kelvo
