/*
 * Fills report bands with cells placed by column layouts. labelCell makes a static text cell.
 * addColumnHeaders and addColumnNumbers share addColumnCaptions and differ only in the caption
 * callback. addRowCells stores a callback in each cell instead of a text, so the row's text is
 * fetched when that row prints. columnKinds lists the total kind of each column in the same order.
 */
#include "report_layout.h"

#include <functional>

#include "report_headings.h"

namespace kelvo {

// Every field not set here keeps its default, so a label cell has no frame unless the caller sets
// one.
ReportCell labelCell(const QRectF& box, const QString& text, ReportFont font,
                     Qt::Alignment alignment) {
    ReportCell cell;
    cell.box = box;
    cell.text = text;
    cell.font = font;
    cell.alignment = alignment;
    return cell;
}

namespace {

// A framed, centred caption over each column: `caption(i)` for column i.
void addColumnCaptions(ReportBand& band, ColumnLayouts columns, double top, double height,
                       ReportFont font, const std::function<QString(std::size_t)>& caption) {
    // Each caption uses its column's x and width, so headers, numbers and row cells line up under
    // one another.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ReportCell cell = labelCell(QRectF(columns[i].x, top, columns[i].width, height), caption(i),
                                    font, kCentre);
        cell.framed = true;
        band.cells.append(cell);
    }
}

} // namespace

void addColumnHeaders(ReportBand& band, ColumnLayouts columns, const char* firstHeader, double top,
                      double height, ReportFont font) {
    // Any column with a null header takes firstHeader, not only the first one.
    addColumnCaptions(band, columns, top, height, font, [&](std::size_t i) {
        return QString::fromUtf8(columns[i].header ? columns[i].header : firstHeader);
    });
}

void addColumnNumbers(ReportBand& band, ColumnLayouts columns, double top, double height,
                      ReportFont font) {
    // Numbers count from 1: column 0 is captioned "1".
    addColumnCaptions(band, columns, top, height, font,
                      [](std::size_t i) { return QString::number(i + 1); });
}

ReportBand supportFooterBand(double height, double width, double pageX, const char* family) {
    ReportBand band;
    band.kind = BandKind::PageFooter;
    band.height = height;
    const ReportFont font{family, 8};
    // The page number runs from pageX to width, and the support line runs from 0 to pageX, so the
    // two never overlap. For example, with width 190 and pageX 150 the support line gets 150 mm
    // and the page number 40 mm.
    ReportCell page = labelCell(QRectF(pageX, 0, width - pageX, 0), {}, font, kRight);
    page.kind = CellKind::PageNumber;
    band.cells << labelCell(QRectF(0, 0, pageX, 0), supportLine(), font) << page;
    return band;
}

void addRowCells(ReportBand& band, ColumnLayouts columns, ReportFont font,
                 const std::function<QString(int column)>& text) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        ReportCell cell;
        cell.kind = CellKind::Value;
        // The height is read from band.height at this call, so the band's height must be set
        // before its row cells are added.
        cell.box = QRectF(columns[i].x, 0, columns[i].width, band.height);
        cell.alignment = columns[i].alignment;
        cell.font = font;
        cell.framed = true;
        // The callback and the column are captured by value, so each cell keeps working after the
        // caller's function object is gone.
        cell.value = [text, column = int(i)] { return text(column); };
        band.cells.append(cell);
    }
}

QList<ColumnTotal> columnKinds(ColumnLayouts columns) {
    QList<ColumnTotal> kinds;
    for (const ColumnLayout& column : columns)
        kinds.append(column.total);
    return kinds;
}

} // namespace kelvo
