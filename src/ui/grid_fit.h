#pragma once

#include <QSize>

class QTableWidget;

namespace kelvo {

// Widens both columns of a two-column grid of texts to their widest cell, keeping at least the
// widths the layout gives them, and makes the grid at least as wide as its columns. Returns
// the size that shows every cell without scrolling.
QSize fitGridToTexts(QTableWidget* grid, int firstColumnMinimum, int secondColumnMinimum);

} // namespace kelvo
