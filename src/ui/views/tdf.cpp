/*
 * Fills the data window's read-only grid from a DataTable and reads it back as text. showTable
 * keeps a copy of the table, replaces header and cells, left-aligns the first column and
 * right-aligns the others, then fits column widths. gridRows walks every grid cell and gives an
 * empty string wherever there is no item. DF starts null.
 */
#include "tdf.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kelvo {

TDF* DF = nullptr;

TDF::TDF(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DF"));
    setWindowTitle(QStringLiteral("..."));
    DGrid = new QTableWidget(1, 0, this);
    DGrid->setObjectName(QStringLiteral("DGrid"));
    DGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DGrid->verticalHeader()->hide();
    DGrid->verticalHeader()->setDefaultSectionSize(18);
    DGrid->setAlternatingRowColors(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DGrid);
}

void TDF::showTable(const DataTable& table) {
    table_ = table;
    // clearContents deletes the old items but keeps the row and column counts, which are set next.
    DGrid->clearContents();
    DGrid->setColumnCount(int(table.header.size()));
    DGrid->setHorizontalHeaderLabels(table.header);
    // An empty archive still shows one empty row under the header.
    DGrid->setRowCount(std::max<int>(int(table.rows.size()), 1));
    for (int row = 0; row < table.rows.size(); ++row) {
        const QStringList& cells = table.rows[row];
        // A row shorter than the header leaves its last cells without items, and gridRows reads
        // those as empty strings.
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
            DGrid->setItem(row, column, item);
        }
    }
    DGrid->resizeColumnsToContents();
}

// For an empty table with a three-column header this returns one row of three empty strings, the
// placeholder row.
QList<QStringList> TDF::gridRows() const {
    QList<QStringList> rows;
    for (int row = 0; row < DGrid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < DGrid->columnCount(); ++column) {
            const QTableWidgetItem* item = DGrid->item(row, column);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    return rows;
}

} // namespace kelvo
