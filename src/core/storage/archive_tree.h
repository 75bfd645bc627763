#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "common/status.h"
#include "protocol/meter_header.h"

namespace kelvo {

// A data file under its meter: the text the tree shows and the file's name in the data folder.
struct TreeFileNode {
    QString text;
    QString fileName;
};

struct TreeMeterNode {
    QString text; // the meter number
    QList<TreeFileNode> files;
};

// The data files of the data folder by meter: meters in the order of their first file, files
// in the order they were added. Nothing is sorted here.
class ArchiveTree {
public:
    // A shared copy, so a loop over the nodes of a temporary tree stays valid.
    QList<TreeMeterNode> meters() const { return meters_; }
    bool isEmpty() const { return meters_.isEmpty(); }
    // Puts the file's node under its meter's node, which is made at the end when it is new.
    void add(const QString& fileName, const MeterHeader& header);

private:
    QList<TreeMeterNode> meters_;
    QHash<std::int32_t, qsizetype> meterIndex_; // meter number to its node
};

QString meterNodeText(const MeterHeader& header);
// "С " for a daily kind, "Ч " for an hourly or card kind, then the read time
// ("05.03.2007 14:07:33"; the date alone at exactly midnight).
QString fileNodeText(const MeterHeader& header);

// The header of a data file as the tree needs it: false for anything that is no data file
// (loadArchiveHeader).
bool readDataFileHeader(const QString& path, MeterHeader& header);

// Adds one file of `folder` to the tree; false (and the tree unchanged) when its header cannot
// be read.
bool addDataFile(ArchiveTree& tree, const QString& folder, const QString& fileName);

// The tree of the "*.kvd" entries of `folder`, listed by name; entries that are no data file
// are left out, and `refused` (when given) gets why, one status per entry.
ArchiveTree scanArchiveTree(const QString& folder, QList<Status>* refused = nullptr);

} // namespace kelvo
