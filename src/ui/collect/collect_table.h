// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include <QTableWidget>

#include "collect/collect_list.h"
#include "collect/collect_report.h"

namespace kelvo {

// The list of meters of a collection as an editable table: the list's own columns (port, kind,
// meter, note) that the user edits, then the columns a run fills in (state, blocks, message).
class CollectTable : public QTableWidget {
    Q_OBJECT
public:
    enum Column { Port, Kind, Meter, Note, State, Blocks, Message, ColumnCount };

    explicit CollectTable(QWidget* parent = nullptr);

    void setLines(const std::vector<CollectLine>& lines);
    // The meters as the table holds them, the n-th row as line n. The editors take only
    // whole meter numbers and the list's kinds; an empty port is left for the list's check.
    std::vector<CollectLine> lines() const;
    // Appends a meter line on `port` and starts editing what is still to be typed.
    void addLine(const QString& port);
    void removeSelectedLines();
    // The list columns can be edited only while no run is going.
    void setEditable(bool editable);
    // A line's state as a run reports it; while `runGoing`, a line not begun is queued.
    void showOutcome(int row, const CollectOutcome& outcome, bool runGoing);
    void clearOutcomes();

signals:
    // The user changed the list (not a run's columns).
    void listEdited();
};

} // namespace kelvo
