#include "archive_table_window.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvo {

ArchiveTableWindow::ArchiveTableWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DF"));
    setWindowTitle(QStringLiteral("..."));
    grid = new QTableWidget(1, 0, this);
    grid->setObjectName(QStringLiteral("DGrid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setAlternatingRowColors(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid);
}

void ArchiveTableWindow::showTable(const DataTable& table) {
    table_ = table;
    grid->clearContents();
    grid->setColumnCount(int(table.header.size()));
    grid->setHorizontalHeaderLabels(table.header);
    // An empty archive still shows one empty row under the header.
    grid->setRowCount(std::max<int>(int(table.rows.size()), 1));
    for (int row = 0; row < table.rows.size(); ++row) {
        const QStringList& cells = table.rows[row];
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(row, column, item);
        }
    }
    grid->resizeColumnsToContents();
}

QList<QStringList> ArchiveTableWindow::gridRows() const {
    QList<QStringList> rows;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QTableWidgetItem* item = grid->item(row, column);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    return rows;
}

} // namespace kelvo
