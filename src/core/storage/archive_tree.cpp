#include "archive_tree.h"

#include <algorithm>
#include <vector>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "common/date_text.h"
#include "common/read_time.h"
#include "header_image.h"
#include "proposed_name.h"
#include "protocol/archive_kind.h"

namespace kelvo {
namespace {

bool readHeaderOfFile(const QFileInfo& info, MeterHeader& header) {
    // Only regular files: a folder, a pipe or a device under a data file's name is no archive,
    // and reading a pipe would wait forever.
    if (!info.isFile())
        return false;
    QFile file(info.filePath());
    // Unbuffered: the header is all that is read, and a buffer per file costs more than it saves.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    return decodeHeaderImage(file.read(kHeaderImageSize), header);
}

} // namespace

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
    return readHeaderOfFile(QFileInfo(path), header);
}

bool addDataFile(ArchiveTree& tree, const QString& folder, const QString& fileName) {
    MeterHeader header;
    if (!readDataFileHeader(QDir(folder).filePath(fileName), header))
        return false;
    tree.add(fileName, header);
    return true;
}

ArchiveTree scanArchiveTree(const QString& folder) {
    ArchiveTree tree;
    // Listed once and sorted by name here: QDir's own sorting asks the file system about every
    // entry again.
    struct Entry {
        QString name;
        QFileInfo info;
    };
    std::vector<Entry> entries;
    QDirIterator it(folder, {QStringLiteral("*.") + kDataFileSuffix},
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        entries.push_back({it.fileName(), it.fileInfo()});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const Entry& entry : entries) {
        MeterHeader header;
        if (readHeaderOfFile(entry.info, header))
            tree.add(entry.name, header);
    }
    return tree;
}

} // namespace kelvo
