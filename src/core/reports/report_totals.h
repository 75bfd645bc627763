#pragma once

#include <QList>
#include <QString>

namespace kelvo {

// What the totals of a report column are.
enum class ColumnTotal {
    None,    // date, hour, ambient temperature, battery
    Range,   // a meter total: the largest value of the group minus the smallest
    Average, // a temperature: the mean of the values that are not zero
};

// The totals of one group of report rows (a period, a day), gathered while the rows print, in
// single precision as the meter's values are.
class ColumnTotals {
public:
    explicit ColumnTotals(const QList<ColumnTotal>& columns);

    // Forgets every row: the next row is the first of a group.
    void startGroup();
    // A row's cell of `column` prints `text`: counts it and gives the text to print, "???" for
    // a temperature of zero.
    QString takeCell(int column, const QString& text);
    // The row has printed; its values count from now on.
    void rowPrinted();

    // "1234.50" (12/2); empty while no row of the group has printed.
    QString rangeText(int column) const;
    // "65.00" (5/2); "???" while the column has no value that is not zero.
    QString averageText(int column) const;
    // The totals of every column that has one, in column order: ";" + total + ";" ... ";".
    QString totalsLine() const;

private:
    struct Column {
        ColumnTotal kind = ColumnTotal::None;
        float minimum = 0;
        float maximum = 0;
        float sum = 0;
        int count = 0;
    };
    QList<Column> columns_;
    bool firstRow_ = true; // no row of the group has printed yet
};

} // namespace kelvo
