// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_run.h"

#include <algorithm>

namespace kelvo {

CollectRun::CollectRun(CollectRunList list, const Options& options, ReportPaths reports,
                       BackendFactory backends, QObject* parent)
    : QObject(parent), list_(std::move(list)), reports_(std::move(reports)),
      engine_(list_.linesToRun(), options, std::move(backends)) {
    // This builds both index maps. For list indices 0, 1 and 2 where 1 was read before,
    // rowOfListIndex_ becomes {0, -1, 1} and listIndexOfRow_ becomes {0, 2}.
    for (int index = 0; index < int(list_.lines.size()); ++index) {
        const bool readBefore =
            list_.readBefore.contains(list_.lines[std::size_t(index)].lineNumber);
        rowOfListIndex_.push_back(readBefore ? -1 : int(listIndexOfRow_.size()));
        if (!readBefore)
            listIndexOfRow_.push_back(index);
    }
    connect(&engine_, &CollectEngine::lineChanged, this, &CollectRun::lineChanged);
    // The run's own `finished` is emitted from writeReports, so it only comes after the reports
    // are on disk.
    connect(&engine_, &CollectEngine::finished, this, &CollectRun::writeReports);
}

const CollectOutcome& CollectRun::listOutcome(int index) const {
    const int row = rowOfListIndex_[std::size_t(index)];
    if (row >= 0)
        return rows()[std::size_t(row)].outcome;
    return list_.readBefore.at(list_.lines[std::size_t(index)].lineNumber);
}

// This covers only this run's rows; lines read before are not checked. With no rows it is true.
bool CollectRun::allRead() const {
    return std::all_of(rows().begin(), rows().end(), [](const CollectRow& row) {
        return row.outcome.state == CollectState::Read;
    });
}

void CollectRun::writeReports() {
    // Each write's result is recorded, failures included. The HTML page is written only when its
    // path is non-empty.
    written_.push_back(
        {reports_.tsv,
         writeOutputFile(reports_.tsv, collectReportTsv(list_.path, list_.sha256(), rows()))});
    if (!reports_.html.isEmpty())
        written_.push_back(
            {reports_.html, writeOutputFile(reports_.html, collectReportHtml(list_.path, rows()))});
    emit finished();
}

} // namespace kelvo
