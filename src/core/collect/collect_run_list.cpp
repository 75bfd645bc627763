// SPDX-License-Identifier: GPL-3.0-or-later
#include "collect_run_list.h"

namespace kelvo {

std::vector<CollectLine> CollectRunList::linesToRun() const {
    std::vector<CollectLine> run;
    for (const CollectLine& line : lines) {
        if (!readBefore.contains(line.lineNumber))
            run.push_back(line);
    }
    return run;
}

CollectRunListChoice collectRunList(const QString& path, const QByteArray& bytes) {
    CollectRunListChoice choice;
    choice.list.path = path;
    choice.list.bytes = bytes;
    CollectList parsed = parseCollectList(bytes);
    choice.error = parsed.error;
    choice.list.lines = std::move(parsed.lines);
    return choice;
}

CollectRunListChoice readCollectRunList(const QString& path) {
    QByteArray bytes;
    CollectRunListChoice unread;
    if (!readCollectFile(path, bytes, unread.error))
        return unread;
    return collectRunList(path, bytes);
}

CollectRunListChoice resumeCollectRunList(const CollectResume& earlier) {
    QByteArray bytes;
    CollectRunListChoice refused;
    if (!readCollectFile(earlier.listPath, bytes, refused.error))
        return refused;
    // Line numbers name lines only in the list the report ran; a list changed since then is
    // refused before it is even parsed.
    if (listSha256(bytes) != earlier.listSha256) {
        refused.changed = true;
        refused.error = QStringLiteral("Список изменился после прерванного опроса");
        return refused;
    }
    CollectRunListChoice choice = collectRunList(earlier.listPath, bytes);
    if (!choice.ok())
        return choice;
    // A line the report does not name was read by a run before it, which the report resumed.
    for (const CollectLine& line : choice.list.lines) {
        if (earlier.linesToRun.contains(line.lineNumber))
            continue;
        const auto read = earlier.read.find(line.lineNumber);
        CollectOutcome& before = choice.list.readBefore[line.lineNumber];
        if (read != earlier.read.end())
            before = read->second;
        else
            before.state = CollectState::Read;
    }
    return choice;
}

} // namespace kelvo
