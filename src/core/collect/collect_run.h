// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QObject>

#include "collect_engine.h"
#include "collect_run_list.h"
#include "storage/safe_write.h"

namespace kelvo {

// One collection run, as `kelvo-cli collect` and the window "Опрос приборов" make it: the list
// it reads (the whole list, or what an earlier run left), the engine that reads it, and its
// reports, written once every read has ended, naming the list by its path and SHA-256 so that
// another run can go on from them.
class CollectRun : public QObject {
    Q_OBJECT
public:
    using Options = CollectEngine::Options;
    using BackendFactory = CollectEngine::BackendFactory;
    // Where the reports go: the TSV always, the HTML page when it is named.
    struct ReportPaths {
        QString tsv;
        QString html;
    };
    // How writing one report went.
    struct WrittenReport {
        QString path;
        Status result;
    };

    CollectRun(CollectRunList list, const Options& options, ReportPaths reports,
               BackendFactory backends = {}, QObject* parent = nullptr);

    void start() { engine_.start(); }
    // Running reads end as a single read ends on "Отмена"; `finished` follows.
    void stop() { engine_.stop(); }
    bool isRunning() const { return engine_.isRunning(); }
    bool stopRequested() const { return engine_.stopRequested(); }

    const CollectRunList& list() const { return list_; }
    const ReportPaths& reportPaths() const { return reports_; }
    // The lines this run reads, in list order: the rows of its reports.
    const std::vector<CollectRow>& rows() const { return engine_.rows(); }
    // The line of the list (an index into list().lines) that a row of rows() is.
    int listIndexOf(int row) const { return listIndexOfRow_[std::size_t(row)]; }
    // How a line of the list stands: as this run has it, or as the earlier run read it.
    const CollectOutcome& listOutcome(int index) const;

    // "Прочитано 3 из 4, ...", over the rows of this run.
    QString summary() const { return collectSummary(rows()); }
    bool allRead() const;
    // The reports in the order written, once `finished` has come.
    const std::vector<WrittenReport>& writtenReports() const { return written_; }

signals:
    // A row of rows() began, moved on or ended.
    void lineChanged(int row);
    // Every read has ended and the reports are written.
    void finished();

private:
    void writeReports();

    CollectRunList list_;
    ReportPaths reports_;
    CollectEngine engine_;
    std::vector<int> listIndexOfRow_;
    std::vector<int> rowOfListIndex_; // -1 for a line read before
    std::vector<WrittenReport> written_;
};

} // namespace kelvo
