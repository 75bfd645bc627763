#pragma once

#include <QWidget>

#include "table/data_table.h"

class QAction;
class QMenu;
class QTableWidget;

namespace kelvo {

// The data window: the table of the archive in memory and its chart.
class ArchiveTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveTableWindow(QWidget* parent = nullptr);

    QTableWidget* grid;
    // The table's context menu and its one command, also on Ctrl+C.
    QMenu* tableMenu;
    QAction* copyAction;

    // Puts the selected rows on the clipboard: a tab after each cell, a line feed after each
    // row; no message.
    void copySelectedRows();

    // Shows a laid-out archive: the header row and its data rows, at least one (empty) row.
    void showTable(const DataTable& table);
    const DataTable& table() const { return table_; }
    // The data rows as the grid shows them, the empty row of an empty table included.
    QList<QStringList> gridRows() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataTable table_;
};

} // namespace kelvo
