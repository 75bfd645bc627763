// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace kelvo {

// What a line of a collection list asks to read.
enum class CollectKind {
    SinceLast, // what is new since the meter's last saved read; the default
    AllDaily,  // kind 0
    AllHourly, // kind 5
};

// The kind as the list and the report write it: "since-last", "0", "5".
QString collectKindText(CollectKind kind);

// One meter of a collection list.
struct CollectLine {
    int lineNumber = 0; // as an editor numbers the file's lines, comments and blanks included
    QString port;       // as --port takes it
    CollectKind kind = CollectKind::SinceLast;
    std::optional<int> meterNumber; // the meter expected on the port
    QString note;
};

struct CollectList {
    std::vector<CollectLine> lines;
    QString error; // the first malformed line's problem, with its number; empty when none
    bool ok() const { return error.isEmpty(); }
};

// Reads a list: UTF-8, tab-separated columns port, kind, meter, note; "#" comments and blank
// lines are skipped but counted.
CollectList parseCollectList(const QByteArray& text);

// The whole of a list or a report of a run: a small regular file. False with the message
// ("нет файла PATH", too large, not a regular file, unreadable).
bool readCollectFile(const QString& path, QByteArray& bytes, QString& error);

// A list as a file holds it, one line per meter in the given order, so that the n-th meter is
// on line n. Control characters in a field become spaces: a field is one line of one column.
QByteArray collectListText(const std::vector<CollectLine>& lines);

} // namespace kelvo
