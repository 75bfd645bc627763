/*
 * Sizes a two-column table of texts so that every cell shows without scrolling: columns are
 * widened to their content and the summed size is returned.
 */
#include "grid_fit.h"

#include <algorithm>

#include <QTableWidget>

namespace kelvo {

QSize fitGridToTexts(QTableWidget* grid, int firstColumnMinimum, int secondColumnMinimum) {
    grid->resizeColumnsToContents();
    grid->setColumnWidth(0, std::max(grid->columnWidth(0), firstColumnMinimum));
    grid->setColumnWidth(1, std::max(grid->columnWidth(1), secondColumnMinimum));
    // Example: a frame width of 1 and columns of 80 and 120 give a width of 202; the height is the
    // same frame plus every row's height.
    const int frame = 2 * grid->frameWidth();
    QSize size(frame, frame);
    for (int column = 0; column < grid->columnCount(); ++column)
        size.rwidth() += grid->columnWidth(column);
    for (int row = 0; row < grid->rowCount(); ++row)
        size.rheight() += grid->rowHeight(row);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setMinimumWidth(size.width());
    return size;
}

} // namespace kelvo
