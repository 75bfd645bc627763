// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's view of the archive's continuity: the line under the table, the list of
// findings and the rows of a finding.
#include "main_window.h"

#include <algorithm>

#include "dialogs/findings_dialog.h"
#include "protocol/archive_kind.h"
#include "protocol/continuity_texts.h"
#include "views/archive_table_window.h"

namespace kelvo {

void MainWindow::showContinuity() {
    const RecordList& records = session_.records();
    // The session's records are sorted when they are taken over: no memory order is left.
    findings_ = records.empty()
                    ? std::vector<ContinuityFinding>{}
                    : checkContinuity(records, {.hourly = isHourlyKind(session_.archiveKind()),
                                                .readTime = session_.header().readTime});
    windows_.archiveTable->showContinuity(
        records.empty() ? QString() : continuityCountsText(findings_), !findings_.empty());
    if (findingsDialog_)
        findingsDialog_->showFindings(findings_);
}

void MainWindow::showFindings() {
    if (!findingsDialog_) {
        findingsDialog_ = new FindingsDialog(this);
        connect(findingsDialog_, &FindingsDialog::findingChosen, this, &MainWindow::selectFinding);
        findingsDialog_->showFindings(findings_);
    }
    findingsDialog_->show();
    findingsDialog_->raise();
    findingsDialog_->activateWindow();
}

void MainWindow::selectFinding(int index) {
    if (index < 0 || index >= int(findings_.size()) ||
        findings_[std::size_t(index)].records.empty())
        return;
    std::vector<std::size_t> wanted = findings_[std::size_t(index)].records;
    std::sort(wanted.begin(), wanted.end());
    const RecordList& records = session_.records();
    QList<int> rows;
    if (!isHourlyKind(session_.archiveKind())) {
        // Every record of a daily archive has its row, in the records' order.
        for (const std::size_t record : wanted)
            rows << int(record);
        windows_.archiveTable->selectRows(rows);
        return;
    }
    // An hourly page shows one day: the day of the finding's first record, whose rows are
    // that day's records in their order.
    const QString day = records[wanted.front()]->dateText;
    const int dayIndex = session_.hourlyDates().indexOf(day);
    if (dayIndex != session_.dayIndex() && !session_.chooseDay(dayIndex))
        return;
    int row = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < records.size() && next < wanted.size(); ++i) {
        if (records[i]->dateText != day)
            continue;
        while (next < wanted.size() && wanted[next] < i)
            ++next;
        if (next < wanted.size() && wanted[next] == i)
            rows << row;
        ++row;
    }
    windows_.archiveTable->selectRows(rows);
}

} // namespace kelvo
