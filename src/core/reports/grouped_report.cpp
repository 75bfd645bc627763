#include "grouped_report.h"

#include "report_lines.h"

namespace kelvo {
namespace {

constexpr double kRowHeight = 5.8;
constexpr double kTotalsHeight = 30.4;
constexpr ReportFont kTitleFont{kArial, 12, true};
constexpr double kNumberWidth = 55.3;
constexpr double kMemosWidth = 187.4;
constexpr double kMemoHeight = 28.8;
constexpr double kCircuitCaptionWidth = 62;
constexpr double kFirstCircuitX = 25.1;
constexpr double kSecondCircuitX = 105.6;

// The number of every page, near the paper's bottom right corner, for the forms without a
// footer band.
ReportCell pageNumberCell() {
    ReportCell cell = labelCell(QRectF(188.4, 281.5, 16.6, 0), {}, ReportFont{kArial, 10}, kRight);
    cell.kind = CellKind::PageNumber;
    return cell;
}

void addTableHeads(ReportBand& band, const GroupedFormLayout& form, double top);

ReportBand headingBand(const GroupedFormLayout& form, const GroupedReportContent& content) {
    ReportBand band;
    band.height = form.headingHeight;
    band.newPage = true;
    band.cells << labelCell(QRectF(0, 0, form.width - kNumberWidth, 0),
                            QString::fromUtf8(form.title), kTitleFont)
               << labelCell(QRectF(form.width - kNumberWidth, 0, kNumberWidth, 0),
                            content.meterNumber, kTitleFont, kRight)
               << labelCell(QRectF(0, 6.3, form.width, 0), content.address, form.headingFont);
    // A long address or owner wraps and pushes the rest of the heading down.
    band.cells.last().grows = true;
    if (form.memosAndHours) {
        ReportFont memoFont{form.cellFamily, 8};
        ReportCell memos = labelCell(QRectF(0, 12.4, kMemosWidth, kMemoHeight), {}, memoFont);
        memos.kind = CellKind::Memo;
        memos.columns = {content.memos.left, content.memos.right};
        band.cells << memos
                   << labelCell(QRectF(150.3, 42.3, 44, 0), content.operatingHours,
                                form.headingFont, kRight);
    }
    if (form.dateCaption)
        band.cells << labelCell(QRectF(0, form.groupTextY, form.groupTextX, 0),
                                QStringLiteral("Дата:"), form.headingFont);
    addTableHeads(band, form, 0);
    return band;
}

// The circuits' captions and the column headers, as the heading ends with them, moved up by
// `top`.
void addTableHeads(ReportBand& band, const GroupedFormLayout& form, double top) {
    if (form.circuitCaptionY >= 0) {
        const double y = form.circuitCaptionY - top;
        band.cells << labelCell(QRectF(kFirstCircuitX, y, kCircuitCaptionWidth, 0),
                                QStringLiteral("Контур 1"), form.circuitFont, kCentre)
                   << labelCell(QRectF(kSecondCircuitX, y, kCircuitCaptionWidth, 0),
                                QStringLiteral("Контур 2"), form.circuitFont, kCentre);
    }
    addColumnHeaders(band, form.columns, form.firstHeader, form.columnHeaderTop - top,
                     form.headingHeight - form.columnHeaderTop,
                     ReportFont{form.cellFamily, 8, true});
}

// The table's heads again on each page a group goes on to, so that its columns (and circuits)
// can be told apart there too. `groupOpen` says whether a group has printed its heading but
// not yet its totals.
ReportBand continuedHeadsBand(const GroupedFormLayout& form,
                              const std::shared_ptr<bool>& groupOpen) {
    const double top = form.circuitCaptionY >= 0 ? form.circuitCaptionY : form.columnHeaderTop;
    ReportBand band;
    band.kind = BandKind::PageHeader;
    band.height = form.headingHeight - top;
    band.beforePrint = [groupOpen] { return *groupOpen; };
    addTableHeads(band, form, top);
    return band;
}

ReportBand totalsBand(const GroupedFormLayout& form) {
    ReportBand band;
    band.height = kTotalsHeight;
    band.cells << labelCell(QRectF(1.3, 0.5, form.width, 0), QString::fromUtf8(form.rangesCaption),
                            form.totalsCaptionFont)
               << labelCell(QRectF(1.3, 12.2, form.width, 0),
                            QString::fromUtf8(form.averagesCaption), form.totalsCaptionFont);
    // The totals line holds the columns' totals in column order; each goes to the line of its
    // kind.
    std::size_t field = 0;
    for (const ColumnLayout& column : form.columns) {
        if (column.total == ColumnTotal::None || field >= form.totals.size())
            continue;
        const TotalsCellLayout& place = form.totals[field];
        const double y = column.total == ColumnTotal::Range ? form.rangesY : form.averagesY;
        ReportCell cell =
            labelCell(QRectF(place.x, y, place.width, 0), {}, form.totalsFont, kRight);
        cell.kind = CellKind::ListLine;
        const int index = int(field);
        cell.onPrint = [index](QString& text) { text = reportField(text, index); };
        band.cells << cell;
        ++field;
    }
    return band;
}

} // namespace

std::unique_ptr<BandReport> buildGroupedReport(const GroupedFormLayout& form,
                                               const GroupedReportContent& content) {
    auto report = std::make_unique<BandReport>();
    report->margins = form.margins;
    const std::shared_ptr<ColumnTotals> totals = columnTotals(form.columns);

    ReportBand heading = headingBand(form, content);
    heading.lines = content.groups;
    const int headingIndex = report->addBand(heading);
    ReportCell groupText;
    groupText.kind = CellKind::ListLine;
    groupText.list = headingIndex;
    groupText.box = QRectF(form.groupTextX, form.groupTextY, form.groupTextWidth, 0);
    groupText.font = form.headingFont;
    report->band(headingIndex).cells.insert(3, groupText);

    ReportBand rows;
    rows.height = kRowHeight;
    rows.lines = content.rows;
    rows.master = headingIndex;
    const int rowsIndex = report->addBand(rows);
    addRowCells(report->band(rowsIndex), rowsIndex, form.columns, form.fieldStart,
                ReportFont{form.cellFamily, 8}, totals);

    ReportBand totalsList = totalsBand(form);
    totalsList.master = headingIndex;
    const int totalsIndex = report->addBand(totalsList);
    for (ReportCell& cell : report->band(totalsIndex).cells)
        cell.list = totalsIndex;

    const auto groupOpen = std::make_shared<bool>(false);
    report->addBand(continuedHeadsBand(form, groupOpen));

    BandReport* r = report.get();
    // Every group starts with no row; its totals band shows what its rows gave, even none.
    r->band(headingIndex).afterPrint = [r, totals, totalsIndex, groupOpen](bool) {
        totals->startGroup();
        r->band(totalsIndex).lines = QStringList{totals->totalsLine()};
        *groupOpen = true;
    };
    r->band(totalsIndex).afterPrint = [groupOpen](bool) { *groupOpen = false; };
    if (content.rowsByGroup) {
        r->band(rowsIndex).beforePrint = [r, headingIndex, rowsIndex] {
            return QLatin1Char(';') + r->currentLine(headingIndex) ==
                   r->currentLine(rowsIndex).left(kHourlyFieldStart);
        };
    }
    r->band(rowsIndex).afterPrint = [r, totals, totalsIndex](bool printed) {
        if (!printed)
            return;
        totals->rowPrinted();
        r->band(totalsIndex).lines = QStringList{totals->totalsLine()};
    };

    if (form.footerBand)
        report->addBand(
            supportFooterBand(form.footerHeight, form.width, form.footerPageX, form.cellFamily));
    else
        report->pageCells << pageNumberCell();
    return report;
}

} // namespace kelvo
