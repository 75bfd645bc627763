#pragma once

#include <QStringList>

namespace kelvo {

// An ambient temperature outside what a meter is made for marks its whole row.
enum class AmbientWarning {
    None,
    Cold, // below -10
    Hot,  // above 50
};

// The column of the ambient temperature ("t окр.") in a table of `columnCount` columns: 8 of
// 10 (R1K), 9 of 11 (R2K), 11 of 13 (R3K); -1 for any other table.
int ambientColumn(int columnCount);

// The warning of one data row of a table of `columnCount` columns.
AmbientWarning ambientWarning(const QStringList& cells, int columnCount);

} // namespace kelvo
