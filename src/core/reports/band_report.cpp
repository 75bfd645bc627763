/*
 * Lays out and paints a report of bands on A4 pages in millimetres. print prepares the device and
 * a Run that holds the page count, the next band's y and the stop and failure flags. It then
 * prints title bands, runs top-level list bands, each running its detail lists after every line,
 * and prints summary bands. printBand starts a new page when a band would cross the area kept for
 * footers, and startPage and endPage paint headers, footers and page cells. arrange computes how
 * growing cells push the cells, frames and band height below them. current_ holds each list band's
 * running line for Value cells to read.
 */
#include "band_report.h"

#include <numeric>

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace kelvo {
namespace {

// A4 paper height; the bottom margin and the footers are placed up from it.
constexpr double kPaperHeight = 297;
constexpr double kFrameWidth = 0.2;
// Keeps a text 2 points off the frame line around it.
constexpr double kCellPadding = 2 * 25.4 / 72;

// Space in mm after each column of a Memo cell drawn as columns.
constexpr double kColumnGap = 4;

} // namespace

// State of one print call, built anew each time, so the report can be printed again from the
// start.
struct BandReport::Run {
    QPainter* painter = nullptr;
    QPagedPaintDevice* device = nullptr;
    // Taken from the vertical logical DPI and used for both axes when converting millimetres to
    // device units.
    double dotsPerMm = 1;
    int page = 0;
    double y = 0;              // where the next band goes, in mm from the paper's top
    bool pageHasBands = false; // a band that asks for a new page is not put on an empty one
    // Set when the device refuses a new page; like `stopped`, it makes print return 0.
    bool failed = false;
    bool stopped = false;

    QRectF toDevice(const QRectF& mm) const {
        return {mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm,
                mm.height() * dotsPerMm};
    }
};

// current_ gets a matching -1 entry, so every band index has a line slot; the returned index is
// the band's position in bands_.
int BandReport::addBand(ReportBand band) {
    bands_.push_back(std::move(band));
    current_.push_back(-1);
    return int(bands_.size()) - 1;
}

// An index out of range gives -1, the same answer as a band that is not running.
int BandReport::currentLine(int band) const {
    if (band < 0 || std::size_t(band) >= bands_.size())
        return -1;
    return current_[std::size_t(band)];
}

// The height kept free above the bottom margin: the sum of every PageFooter band's fixed height.
double BandReport::footerHeight() const {
    double height = 0;
    for (const ReportBand& band : bands_) {
        if (band.kind == BandKind::PageFooter)
            height += band.height;
    }
    return height;
}

int BandReport::print(QPagedPaintDevice& device) {
    // The device gets A4 portrait with zero margins of its own, so only the report's margins
    // offset the bands.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    // If painting cannot begin, no band callback runs and the result is 0 pages.
    if (!painter.begin(&device))
        return 0;
    Run run;
    run.painter = &painter;
    run.device = &device;
    run.dotsPerMm = device.logicalDpiY() / 25.4;
    // Lines left over from an earlier print are reset before the run.
    std::fill(current_.begin(), current_.end(), -1);

    startPage(run);
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        if (bands_[i].kind == BandKind::Title)
            printBand(run, int(i));
    }
    // Only list bands with no master start here; detail lists are reached through runList.
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        if (bands_[i].kind == BandKind::List && bands_[i].master < 0)
            runList(run, int(i));
    }
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        if (bands_[i].kind == BandKind::Summary)
            printBand(run, int(i));
    }
    // The last page's footers are painted only when footerOnLastPage is set; page cells and
    // onPageEnd always follow.
    endPage(run, true);
    painter.end();
    // A refused new page or a stop gives 0, even though some pages may already be painted.
    return run.failed || run.stopped ? 0 : run.page;
}

void BandReport::runList(Run& run, int index) {
    const ReportBand& band = bands_[std::size_t(index)];
    // lineCount is asked each time the list starts, so a detail band can size itself to its
    // master's current line. Example: a master with 2 lines and a detail with 3 prints M0 D0 D1 D2
    // M1 D0 D1 D2.
    const int lines = band.lineCount ? band.lineCount() : 0;
    for (int line = 0; line < lines; ++line) {
        current_[std::size_t(index)] = line;
        printBand(run, index);
        // Every band is scanned, so several details of one master run in band order after each
        // master line.
        for (std::size_t detail = 0; detail < bands_.size(); ++detail) {
            if (bands_[detail].kind == BandKind::List && bands_[detail].master == index)
                runList(run, int(detail));
        }
    }
    // Back to -1, so currentLine reports that the band is no longer running.
    current_[std::size_t(index)] = -1;
}

void BandReport::printBand(Run& run, int index) {
    // The lists still run through their lines, but nothing is laid out or painted any more.
    if (run.stopped || (stopRequested && stopRequested())) {
        run.stopped = true;
        return;
    }
    ReportBand& band = bands_[std::size_t(index)];
    // A band refused by beforePrint is never laid out or moved to a new page; afterPrint hears
    // false.
    if (band.beforePrint && !band.beforePrint()) {
        if (band.afterPrint)
            band.afterPrint(false);
        return;
    }
    const double bottom = kPaperHeight - margins.bottom() - footerHeight();
    // Measured with arrange, so growing cells count toward the page break.
    const double height = arrange(run, band).height;
    // A band breaks to a new page when it asks for one or would cross `bottom`, but never from an
    // empty page, so a band taller than the free space still prints where it is.
    if ((band.newPage && run.pageHasBands) || (run.pageHasBands && run.y + height > bottom)) {
        endPage(run, false);
        startPage(run);
    }
    paintBand(run, band, run.y);
    run.y += height;
    run.pageHasBands = true;
    if (band.afterPrint)
        band.afterPrint(true);
}

void BandReport::startPage(Run& run) {
    // The first page needs no newPage call; a refused newPage marks the run failed, yet the page
    // count still rises.
    if (run.page > 0 && !run.device->newPage())
        run.failed = true;
    ++run.page;
    run.y = margins.top();
    run.pageHasBands = false;
    // onPageStart runs before the headers are painted, so it can set the state their cells read.
    if (onPageStart)
        onPageStart();
    if (run.page == 1 && !headerOnFirstPage)
        return;
    for (ReportBand& band : bands_) {
        // A header's beforePrint may skip it for this page. Headers are not checked for a stop and
        // get no afterPrint, and y advances by each header's fixed height, not its arranged
        // height.
        if (band.kind == BandKind::PageHeader && (!band.beforePrint || band.beforePrint())) {
            paintBand(run, band, run.y);
            run.y += band.height;
        }
    }
}

void BandReport::endPage(Run& run, bool last) {
    if (!last || footerOnLastPage) {
        // Footers stack downward from the top of the area kept for them, which keeps them above
        // the bottom margin.
        double y = kPaperHeight - margins.bottom() - footerHeight();
        for (ReportBand& band : bands_) {
            if (band.kind == BandKind::PageFooter) {
                paintBand(run, band, y);
                y += band.height;
            }
        }
    }
    // Page cells are painted last on every page, at paper coordinates with no margin offset.
    for (ReportCell& cell : pageCells)
        paintCell(run, cell, 0, 0);
    if (onPageEnd)
        onPageEnd();
}

QString BandReport::cellText(const Run& run, const ReportCell& cell) const {
    switch (cell.kind) {
    case CellKind::Label:
    case CellKind::Memo:
        return cell.text;
    case CellKind::Value:
        // A Value cell without a value function prints empty.
        return cell.value ? cell.value() : QString();
    case CellKind::PageNumber:
        return QString::number(run.page);
    }
    return {};
}

// Cells are visited from top to bottom, and each is shifted by the largest push of any growing
// cell whose own bottom lies at or above its top. Example: cell A at top 0 with own height 5 needs
// 8 and pushes by 3; cell B at top 5 moves down 3; a band of height 10 becomes 13.
BandReport::Arranged BandReport::arrange(Run& run, const ReportBand& band) const {
    Arranged arranged;
    const auto cells = std::size_t(band.cells.size());
    arranged.cellShift.assign(cells, 0);
    arranged.cellHeight.assign(cells, 0);
    // Each growing cell pushes down what lies below its own bottom, by its growth and by what
    // pushed the cell itself.
    struct Push {
        double bottom;
        double shift;
    };
    std::vector<Push> pushes;
    const auto shiftAt = [&pushes](double y) {
        double shift = 0;
        for (const Push& push : pushes) {
            // The 1e-6 tolerance lets a cell that starts exactly at a push's bottom count as below
            // it.
            if (push.bottom <= y + 1e-6)
                shift = std::max(shift, push.shift);
        }
        return shift;
    };
    std::vector<std::size_t> order(cells);
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The stable sort keeps cells with equal tops in their listed order.
    std::stable_sort(order.begin(), order.end(), [&band](std::size_t a, std::size_t b) {
        return band.cells[qsizetype(a)].box.top() < band.cells[qsizetype(b)].box.top();
    });
    for (const std::size_t i : order) {
        const ReportCell& cell = band.cells[qsizetype(i)];
        arranged.cellShift[i] = shiftAt(cell.box.top());
        if (!cell.grows)
            continue;
        QFont font(QString::fromLatin1(cell.font.family));
        font.setPointSizeF(cell.font.points);
        font.setBold(cell.font.bold);
        const QFontMetricsF metrics(font, run.device);
        // A zero box height counts as one line of the cell's font.
        const double own =
            cell.box.height() > 0 ? cell.box.height() : metrics.height() / run.dotsPerMm;
        // Measured in device units at the box's width with an unbounded height, then converted
        // back to millimetres.
        const QRectF wide(0, 0, cell.box.width() * run.dotsPerMm, 1e6);
        const double needed =
            metrics.boundingRect(wide, int(cell.alignment) | Qt::TextWordWrap, cellText(run, cell))
                .height() /
            run.dotsPerMm;
        arranged.cellHeight[i] = std::max(own, needed);
        // The push starts at the cell's own bottom, not its grown one, and carries the cell's own
        // shift plus its growth, so pushes add up down the band.
        pushes.push_back(
            {cell.box.top() + own, arranged.cellShift[i] + std::max(0.0, needed - own)});
    }
    for (const QRectF& frame : band.frames)
        arranged.frameShift.push_back(shiftAt(frame.top()));
    arranged.height = band.height + shiftAt(band.height);
    return arranged;
}

void BandReport::paintBand(Run& run, ReportBand& band, double top) {
    // The band is arranged again when painted, so Value cells are asked for their text once more.
    const Arranged arranged = arrange(run, band);
    QPainter& p = *run.painter;
    p.setPen(QPen(Qt::black, kFrameWidth * run.dotsPerMm));
    p.setBrush(Qt::NoBrush);
    for (qsizetype i = 0; i < band.frames.size(); ++i)
        p.drawRect(run.toDevice(
            band.frames[i].translated(margins.left(), top + arranged.frameShift[std::size_t(i)])));
    // Each cell is placed at the left margin and the band's top plus its shift; an arranged height
    // of 0 keeps the cell's own height.
    for (qsizetype i = 0; i < band.cells.size(); ++i)
        paintCell(run, band.cells[i], margins.left(), top + arranged.cellShift[std::size_t(i)],
                  arranged.cellHeight[std::size_t(i)]);
}

void BandReport::paintCell(Run& run, ReportCell& cell, double left, double top, double height) {
    const QString text = cellText(run, cell);

    QFont font(QString::fromLatin1(cell.font.family));
    font.setPointSizeF(cell.font.points);
    font.setBold(cell.font.bold);
    QPainter& p = *run.painter;
    p.setFont(font);
    QRectF box = cell.box.translated(left, top);
    if (height > 0)
        box.setHeight(height);
    // Columns take the place of the text and are painted without frame, padding or wrapping.
    if (!cell.columns.isEmpty()) {
        paintColumns(run, cell, box);
        return;
    }
    if (box.height() <= 0)
        box.setHeight(QFontMetricsF(font, run.device).height() / run.dotsPerMm);
    if (cell.framed) {
        p.setPen(QPen(Qt::black, kFrameWidth * run.dotsPerMm));
        p.drawRect(run.toDevice(box));
        // The padding narrows only the text area; the frame has already been drawn around the full
        // box.
        box.adjust(kCellPadding, 0, -kCellPadding, 0);
    }
    p.setPen(Qt::black);
    Qt::Alignment alignment = cell.alignment;
    // Without a vertical alignment, framed cells centre vertically and other cells keep to the
    // top.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= cell.framed ? Qt::AlignVCenter : Qt::AlignTop;
    p.drawText(run.toDevice(box), int(alignment) | Qt::TextWordWrap, text);
}

void BandReport::paintColumns(Run& run, const ReportCell& cell, const QRectF& box) {
    QPainter& p = *run.painter;
    p.setPen(Qt::black);
    // Measures with the painter's current font, which paintCell set just before calling this.
    const QFontMetricsF metrics(p.font(), run.device);
    double x = box.left();
    for (qsizetype k = 0; k < cell.columns.size(); ++k) {
        // Column k starts at its k/n share of the width, or after the previous column plus the gap
        // if that lies further right. Example: a box 100 wide with 2 columns whose first column's
        // widest line is 60 mm puts column 1 at 64, past its 50 mm share.
        x = std::max(x, box.left() + box.width() * double(k) / double(cell.columns.size()));
        double width = 0;
        for (const QString& line : cell.columns[k])
            width = std::max(width, metrics.horizontalAdvance(line) / run.dotsPerMm);
        // Drawn unwrapped: the width is the widest line's, give or take rounding.
        p.drawText(run.toDevice(QRectF(x, box.top(), width + kColumnGap, box.height())),
                   int(Qt::AlignLeft | Qt::AlignTop), cell.columns[k].join(QLatin1Char('\n')));
        x += width + kColumnGap;
    }
}

} // namespace kelvo
