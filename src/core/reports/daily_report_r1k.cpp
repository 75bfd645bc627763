/*
 * Lays out the R1K daily report as a BandReport of five bands in print order: a title with the
 * meter's texts and the table's heads, a page header that repeats those heads on later pages, a
 * rows band printed once per row, a summary with the period's totals, and the support footer. One
 * ReportTable is shared by the bands' callbacks and holds the fields, the column kinds and the
 * single period group. countTotals runs before any band reads a total. Row cells find the line
 * being printed by asking the report through currentLine.
 */
#include "daily_report_r1k.h"

#include <span>

#include "report_forms.h"
#include "report_layout.h"

namespace kelvo {
namespace {

constexpr double kWidth = 180.2;
constexpr double kTitleHeight = 64.6;
constexpr double kHeaderTop = 52.4;
constexpr double kNumbersTop = 59.3;
constexpr double kNumbersHeight = 6.1; // on pages 2 on
constexpr double kRowHeight = 5.3;
constexpr double kSummaryHeight = 23.8;
constexpr double kFooterHeight = 9.3;
constexpr double kFooterPageX = 162.2;
constexpr char kFirstHeader[] = "Дата";
constexpr ReportFont kBold8{kTahoma, 8, true};
constexpr ReportFont kRegular8{kTahoma, 8};

// Where the summary puts each column's total: the ranges on one line, the averages below.
struct SummaryPlace {
    int column;
    double x;
    double width;
};
// Columns 1 and 4–7 of columnsR1K (Q, V1–V4) are its Range columns and share the first line;
// columns 2 and 3 (t1, t2) are its Average columns and print on the second.
constexpr SummaryPlace kRangePlaces[] = {
    {1, 23.3, 19.3}, {4, 70.4, 19.3}, {5, 91.8, 19.3}, {6, 113.0, 19.3}, {7, 134.1, 19.3}};
constexpr SummaryPlace kAveragePlaces[] = {{2, 45.5, 10.6}, {3, 58.2, 10.6}};

ReportBand titleBand(const DailyR1KContent& content, ColumnLayouts columns) {
    ReportBand band;
    band.kind = BandKind::Title;
    band.height = kTitleHeight;
    const ReportFont titleFont{kArial, 12, true};
    ReportCell memos = labelCell(QRectF(0, 16.9, 173.6, 27.8), {}, kRegular8);
    memos.kind = CellKind::Memo;
    memos.columns = {content.memos.left, content.memos.right};
    // A long address or owner wraps and pushes the rest of the title down.
    ReportCell address = labelCell(QRectF(0, 6.3, 133.6, 9.5), content.addressAndReadTime,
                                   ReportFont{kTahoma, 10, true});
    address.grows = true;
    band.cells << labelCell(QRectF(0, 0, 120, 0),
                            QStringLiteral("Суточные показания KELVO-3 (R1K)"), titleFont)
               << labelCell(QRectF(120, 0, kWidth - 120, 0), content.meterNumber, titleFont, kRight)
               << labelCell(QRectF(135.5, 5.8, 44.2, 0), content.operatingHours, kRegular8, kRight)
               << address << memos
               << labelCell(QRectF(0, 45.5, kWidth, 0), content.period,
                            ReportFont{kArial, 10, true});
    // A line of findings under the period pushes the table's heads down.
    band.cells.last().grows = true;
    // The heads take 59.3 − 52.4 = 6.9 between kHeaderTop and kNumbersTop, and the column numbers
    // fill the remaining 5.3 down to the title's bottom.
    addColumnHeaders(band, columns, kFirstHeader, kHeaderTop, kNumbersTop - kHeaderTop, kBold8);
    addColumnNumbers(band, columns, kNumbersTop, kTitleHeight - kNumbersTop, kBold8);
    return band;
}

// The whole period is the report's one group.
using PeriodTable = std::shared_ptr<const ReportTable>;

ReportBand summaryBand(const PeriodTable& table) {
    ReportBand band;
    band.kind = BandKind::Summary;
    band.height = kSummaryHeight;
    band.cells << labelCell(QRectF(1.1, 0.3, kWidth, 0),
                            QStringLiteral("Итоговые значения за отчетный период:"), kBold8)
               << labelCell(QRectF(1.1, 11.6, kWidth, 0),
                            QStringLiteral("Средние значения за отчетный период:"), kBold8);
    // Each place prints, right-aligned at the given y, its column's total over the one group.
    const auto addTotals = [&](std::span<const SummaryPlace> places, double y) {
        for (const SummaryPlace& place : places) {
            ReportCell cell =
                labelCell(QRectF(place.x, y, place.width, 0),
                          table->totalText(table->groups.first(), place.column), kBold8, kRight);
            band.cells << cell;
        }
    };
    addTotals(kRangePlaces, 6.1);
    addTotals(kAveragePlaces, 17.5);
    return band;
}

} // namespace

std::unique_ptr<BandReport> buildDailyReportR1K(const DailyR1KContent& content) {
    auto report = std::make_unique<BandReport>();
    report->margins = QMarginsF(20, 10, 10, 15);
    // The title band already ends with the heads, so a page header on page one would print them
    // twice.
    report->headerOnFirstPage = false;
    const ColumnLayouts columns = columnsR1K();
    auto table = std::make_shared<ReportTable>();
    table->fields = content.fields;
    table->columns = columnKinds(columns);
    table->groups = {ReportGroup{content.period, content.rows, {}}};
    table->countTotals();

    report->addBand(titleBand(content, columns));

    ReportBand pageHeader;
    pageHeader.kind = BandKind::PageHeader;
    // 6.9 for the heads plus 6.1 for the numbers gives 13.0.
    pageHeader.height = kNumbersTop - kHeaderTop + kNumbersHeight;
    addColumnHeaders(pageHeader, columns, kFirstHeader, 0, kNumbersTop - kHeaderTop, kBold8);
    addColumnNumbers(pageHeader, columns, kNumbersTop - kHeaderTop, kNumbersHeight, kBold8);
    report->addBand(pageHeader);

    ReportBand rows;
    rows.height = kRowHeight;
    // The band prints once per row of the period, and with no rows it prints no line.
    rows.lineCount = [table] { return int(table->groups.first().rows.size()); };
    const int rowsIndex = report->addBand(rows);
    const BandReport* r = report.get();
    // The cell asks the report which line of the rows band is printing; a line outside the rows
    // gives an empty text. The captured raw pointer is valid only while the report exists.
    addRowCells(report->band(rowsIndex), columns, kRegular8, [table, r, rowsIndex](int column) {
        const QList<ReportRow>& all = table->groups.first().rows;
        const int line = r->currentLine(rowsIndex);
        return line >= 0 && line < all.size() ? table->cellText(all[line], column) : QString();
    });

    report->addBand(summaryBand(table));
    report->addBand(supportFooterBand(kFooterHeight, kWidth, kFooterPageX, kTahoma));
    return report;
}

} // namespace kelvo
