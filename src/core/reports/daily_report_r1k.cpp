#include "daily_report_r1k.h"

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
    addColumnHeaders(band, columns, kFirstHeader, kHeaderTop, kNumbersTop - kHeaderTop, kBold8);
    addColumnNumbers(band, columns, kNumbersTop, kTitleHeight - kNumbersTop, kBold8);
    return band;
}

ReportBand summaryBand(const std::shared_ptr<ColumnTotals>& totals) {
    ReportBand band;
    band.kind = BandKind::Summary;
    band.height = kSummaryHeight;
    band.cells << labelCell(QRectF(1.1, 0.3, kWidth, 0),
                            QStringLiteral("Итоговые значения за отчетный период:"), kBold8)
               << labelCell(QRectF(1.1, 11.6, kWidth, 0),
                            QStringLiteral("Средние значения за отчетный период:"), kBold8);
    for (const SummaryPlace& place : kRangePlaces) {
        ReportCell cell = labelCell(QRectF(place.x, 6.1, place.width, 0), {}, kBold8, kRight);
        cell.onPrint = [totals, column = place.column](QString& text) {
            text = totals->rangeText(column);
        };
        band.cells << cell;
    }
    for (const SummaryPlace& place : kAveragePlaces) {
        ReportCell cell = labelCell(QRectF(place.x, 17.5, place.width, 0), {}, kBold8, kRight);
        cell.onPrint = [totals, column = place.column](QString& text) {
            text = totals->averageText(column);
        };
        band.cells << cell;
    }
    return band;
}

} // namespace

std::unique_ptr<BandReport> buildDailyReportR1K(const DailyR1KContent& content) {
    auto report = std::make_unique<BandReport>();
    report->margins = QMarginsF(20, 10, 10, 15);
    report->headerOnFirstPage = false;
    const ColumnLayouts columns = columnsR1K();
    const std::shared_ptr<ColumnTotals> totals = columnTotals(columns);

    ReportBand title = titleBand(content, columns);
    title.afterPrint = [totals](bool) { totals->startGroup(); };
    report->addBand(title);

    ReportBand pageHeader;
    pageHeader.kind = BandKind::PageHeader;
    pageHeader.height = kNumbersTop - kHeaderTop + kNumbersHeight;
    addColumnHeaders(pageHeader, columns, kFirstHeader, 0, kNumbersTop - kHeaderTop, kBold8);
    addColumnNumbers(pageHeader, columns, kNumbersTop - kHeaderTop, kNumbersHeight, kBold8);
    report->addBand(pageHeader);

    ReportBand rows;
    rows.height = kRowHeight;
    rows.lines = content.rows;
    rows.afterPrint = [totals](bool printed) {
        if (printed)
            totals->rowPrinted();
    };
    const int rowsIndex = report->addBand(rows);
    addRowCells(report->band(rowsIndex), rowsIndex, columns, 0, kRegular8, totals);

    report->addBand(summaryBand(totals));
    report->addBand(supportFooterBand(kFooterHeight, kWidth, kFooterPageX, kTahoma));
    return report;
}

} // namespace kelvo
