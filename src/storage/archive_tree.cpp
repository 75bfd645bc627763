#include "archive_tree.h"

#include <QDir>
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
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return decodeHeaderImage(file.read(kHeaderImageSize), header);
}

} // namespace

void ArchiveTree::add(const QString& fileName, const MeterHeader& header) {
    const QString meter = meterNodeText(header);
    auto found = meterIndex_.constFind(meter);
    if (found == meterIndex_.constEnd()) {
        found = meterIndex_.insert(meter, meters_.size());
        meters_.append({meter, {}});
    }
    meters_[*found].files.append({fileNodeText(header), fileName});
}

QString meterNodeText(const MeterHeader& header) {
    return QString::number(header.meterNumber);
}

QString fileNodeText(const MeterHeader& header) {
    const QString prefix =
        isHourlyKind(header.archiveKind) ? QStringLiteral("Ч ") : QStringLiteral("С ");
    return prefix + dateTimeText(readTimeToDateTime(header.readTime));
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
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {QStringLiteral("*.") + kDataFileSuffix},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        MeterHeader header;
        if (readHeaderOfFile(entry, header))
            tree.add(entry.fileName(), header);
    }
    return tree;
}

} // namespace kelvo
