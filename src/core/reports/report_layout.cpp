#include "report_layout.h"

#include "report_lines.h"

namespace kelvo {

ReportCell labelCell(const QRectF& box, const QString& text, ReportFont font,
                     Qt::Alignment alignment) {
    ReportCell cell;
    cell.box = box;
    cell.text = text;
    cell.font = font;
    cell.alignment = alignment;
    return cell;
}

void addColumnHeaders(ReportBand& band, ColumnLayouts columns, const char* firstHeader, double top,
                      double height, ReportFont font) {
    for (const ColumnLayout& column : columns) {
        const char* header = column.header ? column.header : firstHeader;
        ReportCell cell = labelCell(QRectF(column.x, top, column.width, height),
                                    QString::fromUtf8(header), font, kCentre);
        cell.framed = true;
        band.cells.append(cell);
    }
}

void addColumnNumbers(ReportBand& band, ColumnLayouts columns, double top, double height,
                      ReportFont font) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ReportCell cell = labelCell(QRectF(columns[i].x, top, columns[i].width, height),
                                    QString::number(i + 1), font, kCentre);
        cell.framed = true;
        band.cells.append(cell);
    }
}

void addRowCells(ReportBand& band, int listBand, ColumnLayouts columns, int fieldStart,
                 ReportFont font, const std::shared_ptr<ColumnTotals>& totals) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ReportCell cell;
        cell.kind = CellKind::ListLine;
        cell.list = listBand;
        cell.box = QRectF(columns[i].x, 0, columns[i].width, band.height);
        cell.alignment = columns[i].alignment;
        cell.font = font;
        cell.framed = true;
        const int column = int(i);
        cell.onPrint = [totals, column, fieldStart](QString& text) {
            text = totals->takeCell(column, reportField(text, column, fieldStart));
        };
        band.cells.append(cell);
    }
}

std::shared_ptr<ColumnTotals> columnTotals(ColumnLayouts columns) {
    QList<ColumnTotal> kinds;
    for (const ColumnLayout& column : columns)
        kinds.append(column.total);
    return std::make_shared<ColumnTotals>(kinds);
}

} // namespace kelvo
