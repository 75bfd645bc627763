#pragma once

#include <QStringList>

#include "table/data_table.h"

namespace kelvo::test {

// An R1K daily table of `rows` days for the chart: the heat grows by the square of the day,
// V1 by ten a day, the other columns stay.
inline DataTable chartTable(int rows) {
    DataTable table;
    table.header = QStringList{"Дата", "Q", "t1", "t2", "V1", "V2", "V3", "V4", "t окр.", "Бат."};
    for (int row = 0; row < rows; ++row)
        table.rows << QStringList{QStringLiteral("0%1.03.2007").arg(row + 1),
                                  QString::number(100 + row * row, 'f', 2),
                                  "70.00",
                                  "50.00",
                                  QString::number(10 * row, 'f', 2),
                                  "5.00",
                                  "1.00",
                                  "2.00",
                                  "-5",
                                  "3.60"};
    return table;
}

} // namespace kelvo::test
