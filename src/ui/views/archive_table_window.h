#pragma once

#include <QWidget>

#include "table/data_table.h"

class QTableWidget;

namespace kelvo {

// The data window: the table of the archive in memory and its chart.
class ArchiveTableWindow : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveTableWindow(QWidget* parent = nullptr);

    QTableWidget* grid;

    // Shows a laid-out archive: the header row and its data rows, at least one (empty) row.
    void showTable(const DataTable& table);
    const DataTable& table() const { return table_; }
    // The data rows as the grid shows them, the empty row of an empty table included.
    QList<QStringList> gridRows() const;

private:
    DataTable table_;
};

} // namespace kelvo
