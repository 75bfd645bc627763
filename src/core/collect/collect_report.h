// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "collect_list.h"

namespace kelvo {

enum class CollectState {
    Waiting, // not begun yet (a report calls it skipped)
    Running,
    Read,
    Failed,
    Interrupted, // begun and stopped by the user
};

// Whether a line is done with: read, failed or interrupted.
bool collectStateEnded(CollectState state);

// The word of the report for a state: "прочитано", "ошибка", "прервано", "пропущено".
QString collectStateText(CollectState state);

// How one line of the list went.
struct CollectOutcome {
    CollectState state = CollectState::Waiting;
    std::optional<int> meterNumber; // from the header read, else the one expected
    int records = 0;
    int blocks = 0;
    int attempts = 0;
    double seconds = 0;
    QString file;    // the data file saved, if any
    QString message; // why it failed, on one line
};

struct CollectRow {
    CollectLine line;
    CollectOutcome outcome;
};

// The report as TSV: "# список: PATH sha256: HEX", the column line, then one row per line.
QByteArray collectReportTsv(const QString& listPath, const QString& listSha256,
                            const std::vector<CollectRow>& rows);
// The same table as one HTML page that needs nothing else: no script, no outside file.
QByteArray collectReportHtml(const QString& listPath, const std::vector<CollectRow>& rows);
// "Прочитано 3 из 4, ошибок 1, прервано 0, пропущено 0".
QString collectSummary(const std::vector<CollectRow>& rows);

// What a resume takes from an earlier report.
struct CollectResume {
    QString listPath;
    QString listSha256;
    std::set<int> linesToRun; // the line numbers whose state was not "прочитано"
    // How the lines it read went, by line number, so that they can be shown as read.
    std::map<int, CollectOutcome> read;
    QString error; // why the report cannot be resumed from; empty when it can
};
CollectResume parseCollectReport(const QByteArray& text);
// The report file at `path`; a file that cannot be read gets its error as a bad report does.
CollectResume readCollectReport(const QString& path);

// A file of the run begun at `started` in `folder`: "collect-ГГГГММДД-ЧЧММСС" and `ending`
// (".tsv", ".html", "-list.tsv"). No colons, so that it is a file name everywhere.
QString collectRunFilePath(const QString& folder, const QDateTime& started, const QString& ending);

// The SHA-256 of a list's bytes in lower-case hexadecimal.
QString listSha256(const QByteArray& bytes);

} // namespace kelvo
