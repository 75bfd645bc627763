/*
 * Keeps column totals while rows print, counting from the cells' texts. The caller calls
 * startGroup at each group's start, takeCell for every cell of a row, and rowPrinted after the
 * row. At the group's end it reads rangeText, averageText or totalsLine. firstRow_ is shared by
 * all columns: it seeds the ranges and marks a group with no rows yet.
 */
#include "report_totals.h"

#include "common/number_text.h"

namespace kelvo {

ColumnTotals::ColumnTotals(const QList<ColumnTotal>& columns) {
    for (ColumnTotal kind : columns)
        columns_.append(Column{kind});
}

void ColumnTotals::startGroup() {
    // Clears the minimum, maximum, sum and count but keeps each column's kind.
    for (Column& column : columns_)
        column = Column{column.kind};
    firstRow_ = true;
}

QString ColumnTotals::takeCell(int column, const QString& text) {
    // A column out of range or an empty text passes through uncounted.
    if (column < 0 || column >= columns_.size() || text.isEmpty())
        return text;
    Column& c = columns_[column];
    // The texts come from the report lines, so they always read as numbers.
    const float value = text.trimmed().toFloat();
    switch (c.kind) {
    case ColumnTotal::None:
        break;
    case ColumnTotal::Range:
        // firstRow_ stays true until rowPrinted, so every Range cell of the first row seeds its
        // own minimum and maximum.
        if (firstRow_) {
            c.minimum = c.maximum = value;
        } else {
            c.minimum = std::min(c.minimum, value);
            c.maximum = std::max(c.maximum, value);
        }
        break;
    case ColumnTotal::Average:
        if (value == 0)
            return QStringLiteral("???");
        c.sum += value;
        ++c.count;
        break;
    }
    return text;
}

void ColumnTotals::rowPrinted() {
    firstRow_ = false;
}

QString ColumnTotals::rangeText(int column) const {
    const Column& c = columns_.at(column);
    // A group with no printed row gives an empty range.
    return firstRow_ ? QString() : fixedText(c.maximum - c.minimum, 12, 2);
}

QString ColumnTotals::averageText(int column) const {
    const Column& c = columns_.at(column);
    return c.count == 0 ? QStringLiteral("???") : fixedText(c.sum / float(c.count), 5, 2);
}

QString ColumnTotals::totalsLine() const {
    QString line = QStringLiteral(";");
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].kind == ColumnTotal::Range)
            line += rangeText(i) + QLatin1Char(';');
        else if (columns_[i].kind == ColumnTotal::Average)
            line += averageText(i) + QLatin1Char(';');
    }
    return line;
}

} // namespace kelvo
