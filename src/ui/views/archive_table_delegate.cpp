/*
 * Styles the cells of the archive table. After the base style it sets the alignment by column.
 * Then, for rows that are not selected, it fills every even row with the tooltip-base brush,
 * passes the whole row's text to ambientWarning, and colours a warning row blue or red, with its
 * ambient cell in bold.
 */
#include "archive_table_delegate.h"

#include <QAbstractItemModel>
#include <QPalette>

#include "table/ambient_warning.h"

namespace kelvo {
namespace {

// Reads every column of the index's row as display text, so styling one cell scans its whole row.
QStringList rowTexts(const QModelIndex& index) {
    const QAbstractItemModel* model = index.model();
    QStringList cells;
    for (int column = 0; column < model->columnCount(); ++column)
        cells << model->index(index.row(), column).data().toString();
    return cells;
}

} // namespace

void ArchiveTableDelegate::initStyleOption(QStyleOptionViewItem* option,
                                           const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->displayAlignment =
        (index.column() == 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
    if (option->state.testFlag(QStyle::State_Selected))
        return;
    // The first data row is banded, then every other one.
    if (index.row() % 2 == 0)
        option->backgroundBrush = option->palette.brush(QPalette::ToolTipBase);
    const int columns = index.model()->columnCount();
    const AmbientWarning warning = ambientWarning(rowTexts(index), columns);
    if (warning == AmbientWarning::None)
        return;
    const QColor colour = warning == AmbientWarning::Cold ? Qt::blue : Qt::red;
    option->palette.setColor(QPalette::Text, colour);
    // ambientColumn gives the ambient column's index for this column count. Only that cell turns
    // bold; the rest of the row takes just the colour.
    if (index.column() == ambientColumn(columns))
        option->font.setBold(true);
}

} // namespace kelvo
