#include "grouped_report.h"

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

// Where the bands of a grouped report are in their run: the group its heading is at and the
// row its rows band is at, in the table the report prints.
struct GroupCursor {
    std::shared_ptr<const ReportTable> table;
    const BandReport* report = nullptr;
    int headingBand = -1;
    int rowsBand = -1;

    const ReportGroup& group() const {
        static const ReportGroup none;
        const int line = report->currentLine(headingBand);
        return line >= 0 && line < table->groups.size() ? table->groups[line] : none;
    }
    const ReportRow& row() const {
        static const ReportRow none;
        const ReportGroup& current = group();
        const int line = report->currentLine(rowsBand);
        return line >= 0 && line < current.rows.size() ? current.rows[line] : none;
    }
};

ReportBand totalsBand(const GroupedFormLayout& form, const GroupCursor& cursor) {
    ReportBand band;
    band.height = kTotalsHeight;
    band.lineCount = [] { return 1; };
    band.cells << labelCell(QRectF(1.3, 0.5, form.width, 0), QString::fromUtf8(form.rangesCaption),
                            form.totalsCaptionFont)
               << labelCell(QRectF(1.3, 12.2, form.width, 0),
                            QString::fromUtf8(form.averagesCaption), form.totalsCaptionFont);
    // The totals cells stand in the order of the columns that have a total; each goes to the
    // line of its kind.
    std::size_t place = 0;
    for (std::size_t column = 0; column < form.columns.size(); ++column) {
        const ColumnTotal kind = form.columns[column].total;
        if (kind == ColumnTotal::None || place >= form.totals.size())
            continue;
        const TotalsCellLayout& layout = form.totals[place++];
        const double y = kind == ColumnTotal::Range ? form.rangesY : form.averagesY;
        ReportCell cell =
            labelCell(QRectF(layout.x, y, layout.width, 0), {}, form.totalsFont, kRight);
        cell.kind = CellKind::Value;
        cell.value = [cursor, column = int(column)] {
            return cursor.table->totalText(cursor.group(), column);
        };
        band.cells << cell;
    }
    return band;
}

} // namespace

std::unique_ptr<BandReport> buildGroupedReport(const GroupedFormLayout& form,
                                               const GroupedReportContent& content) {
    auto report = std::make_unique<BandReport>();
    report->margins = form.margins;
    auto table = std::make_shared<ReportTable>();
    table->fields = content.fields;
    table->columns = columnKinds(form.columns);
    table->groups = content.groups;
    table->countTotals();

    GroupCursor cursor{table, report.get()};
    ReportBand heading = headingBand(form, content);
    heading.lineCount = [table] { return int(table->groups.size()); };
    cursor.headingBand = report->addBand(heading);
    ReportCell groupText;
    groupText.kind = CellKind::Value;
    groupText.box = QRectF(form.groupTextX, form.groupTextY, form.groupTextWidth, 0);
    groupText.font = form.headingFont;
    groupText.value = [cursor] { return cursor.group().text; };
    // A line of findings under the group's text pushes the table's heads down.
    groupText.grows = true;
    report->band(cursor.headingBand).cells.insert(3, groupText);

    ReportBand rows;
    rows.height = kRowHeight;
    rows.master = cursor.headingBand;
    cursor.rowsBand = report->addBand(rows);
    report->band(cursor.rowsBand).lineCount = [cursor] { return int(cursor.group().rows.size()); };
    addRowCells(report->band(cursor.rowsBand), form.columns, ReportFont{form.cellFamily, 8},
                [cursor](int column) { return cursor.table->cellText(cursor.row(), column); });

    ReportBand totals = totalsBand(form, cursor);
    totals.master = cursor.headingBand;
    const int totalsIndex = report->addBand(totals);

    const auto groupOpen = std::make_shared<bool>(false);
    report->addBand(continuedHeadsBand(form, groupOpen));
    report->band(cursor.headingBand).afterPrint = [groupOpen](bool) { *groupOpen = true; };
    report->band(totalsIndex).afterPrint = [groupOpen](bool) { *groupOpen = false; };

    if (form.footerBand)
        report->addBand(
            supportFooterBand(form.footerHeight, form.width, form.footerPageX, form.cellFamily));
    else
        report->pageCells << pageNumberCell();
    return report;
}

} // namespace kelvo
