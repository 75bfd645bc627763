// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <vector>

#include <QByteArray>
#include <QString>

#include "collect_report.h"

namespace kelvo {

// The list a run reads: the file its report names, the bytes that file held when the run began
// (the report keeps their SHA-256, so that a resume can tell the list is still the same) and
// which of its lines an earlier run has read already.
struct CollectRunList {
    QString path; // as the report names it: absolute
    QByteArray bytes;
    std::vector<CollectLine> lines; // every meter line of the list
    // The lines a resume leaves, because the run it goes on from read them, by line number:
    // how they went then.
    std::map<int, CollectOutcome> readBefore;

    QString sha256() const { return listSha256(bytes); }
    // The lines to read, in list order.
    std::vector<CollectLine> linesToRun() const;
};

// A list made ready for a run, or why it cannot run.
struct CollectRunListChoice {
    CollectRunList list;
    QString error; // empty when the list can run
    // A resume's list is no longer the one its report ran; `error` says so.
    bool changed = false;
    bool ok() const { return error.isEmpty(); }
};

// Every line of the list `bytes`, as the file at `path` (absolute) holds or will hold them.
CollectRunListChoice collectRunList(const QString& path, const QByteArray& bytes);
// Every line of the list file at `path` (absolute).
CollectRunListChoice readCollectRunList(const QString& path);
// The lines of the earlier run's list that its report did not read; refused when the list has
// changed since that run.
CollectRunListChoice resumeCollectRunList(const CollectResume& earlier);

} // namespace kelvo
