#include "archive_table_window.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include "table/table_copy.h"
#include "views/archive_table_delegate.h"

namespace kelvo {

ArchiveTableWindow::ArchiveTableWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DF"));
    setWindowTitle(QStringLiteral("..."));
    grid = new QTableWidget(1, int(kInitialTableHeader.size()), this);
    grid->setObjectName(QStringLiteral("DGrid"));
    grid->setHorizontalHeaderLabels(kInitialTableHeader);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->setItemDelegate(new ArchiveTableDelegate(grid));

    copyAction = new QAction(QStringLiteral("Копировать"), this);
    copyAction->setObjectName(QStringLiteral("N7"));
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copyAction, &QAction::triggered, this, &ArchiveTableWindow::copySelectedRows);
    tableMenu = new QMenu(this);
    tableMenu->setObjectName(QStringLiteral("PopupMenu1"));
    tableMenu->addAction(copyAction);
    grid->addAction(copyAction);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { tableMenu->popup(grid->viewport()->mapToGlobal(pos)); });
    // The view copies only its current cell on Ctrl+C; the table's copy takes whole rows.
    grid->installEventFilter(this);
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
            grid->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    grid->resizeColumnsToContents();
}

void ArchiveTableWindow::copySelectedRows() {
    const QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
    if (ranges.isEmpty())
        return;
    int first = ranges.first().topRow();
    int last = ranges.first().bottomRow();
    for (const QTableWidgetSelectionRange& range : ranges) {
        first = std::min(first, range.topRow());
        last = std::max(last, range.bottomRow());
    }
    QApplication::clipboard()->setText(selectedRowsCopyText(gridRows(), first, last));
}

bool ArchiveTableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copySelectedRows();
        return true;
    }
    return QWidget::eventFilter(watched, event);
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
