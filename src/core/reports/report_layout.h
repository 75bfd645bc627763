#pragma once

#include <functional>
#include <span>

#include "band_report.h"
#include "report_table.h"

namespace kelvo {

// One column of a report's table: its header, its place on the band and its total.
struct ColumnLayout {
    const char* header; // null: the form's own header of its first column
    double x;
    double width;
    Qt::Alignment alignment;
    ColumnTotal total;
};
using ColumnLayouts = std::span<const ColumnLayout>;

// A totals cell, under its column; the cells take the totals line's fields in this order.
struct TotalsCellLayout {
    double x;
    double width;
};
using TotalsCellLayouts = std::span<const TotalsCellLayout>;

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight;

ReportCell labelCell(const QRectF& box, const QString& text, ReportFont font,
                     Qt::Alignment alignment = kLeft);

// The framed header cells of the columns, from `top` down `height` millimetres.
void addColumnHeaders(ReportBand& band, ColumnLayouts columns, const char* firstHeader, double top,
                      double height, ReportFont font);
// The framed column numbers "1", "2", ... over the columns.
void addColumnNumbers(ReportBand& band, ColumnLayouts columns, double top, double height,
                      ReportFont font);
// A page footer of `height`: the support line at the left and the page number right-aligned
// from `pageX` to the band's `width`, 8 pt.
ReportBand supportFooterBand(double height, double width, double pageX, const char* family);

// The framed cells of a row: cell k shows `text(k)` of the row being printed.
void addRowCells(ReportBand& band, ColumnLayouts columns, ReportFont font,
                 const std::function<QString(int column)>& text);

// The kind of total of each column.
QList<ColumnTotal> columnKinds(ColumnLayouts columns);

} // namespace kelvo
