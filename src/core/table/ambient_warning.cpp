/*
 * Picks the ambient column from the table's width and flags a row whose whole-number reading there
 * is below -10 or above 50.
 */
#include "ambient_warning.h"

namespace kelvo {

int ambientColumn(int columnCount) {
    switch (columnCount) {
    case 10:
        return 8;
    case 11:
        return 9;
    case 13:
        return 11;
    default:
        return -1;
    }
}

AmbientWarning ambientWarning(const QStringList& cells, int columnCount) {
    const int column = ambientColumn(columnCount);
    bool whole = false;
    // value(-1) gives an empty string, and a text like "12.5" is not whole either; both fail the
    // parse and give None.
    const int ambient = cells.value(column).trimmed().toInt(&whole);
    if (column < 0 || !whole)
        return AmbientWarning::None;
    if (ambient < -10)
        return AmbientWarning::Cold;
    return ambient > 50 ? AmbientWarning::Hot : AmbientWarning::None;
}

} // namespace kelvo
