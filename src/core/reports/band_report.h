#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

namespace kelvo {

// The faces of the layouts: Liberation Sans stands for Arial, DejaVu Sans for Tahoma, both
// installed with the program, so that pages lay out alike everywhere.
inline constexpr char kArial[] = "Liberation Sans";
inline constexpr char kTahoma[] = "DejaVu Sans";

struct ReportFont {
    const char* family = kArial;
    double points = 10;
    bool bold = false;
};

enum class CellKind {
    Label,      // a caption, set before the run
    Memo,       // several lines
    Value,      // made when it prints, from the lines its list bands are at
    PageNumber, // the number of the page it prints on
};

// One text on a band (or on the page), in millimetres from the band's (page's) top left. The
// text wraps inside the box's width; a zero height is one line of the font.
struct ReportCell {
    CellKind kind = CellKind::Label;
    QRectF box;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    ReportFont font;
    bool framed = false;
    // Value: the text, asked for each time the cell is measured or printed.
    std::function<QString()> value;
    // Memo: columns of lines side by side in place of the text. Each column is as wide as its
    // widest line in the font at hand, so that no line breaks; column k starts at k/n of the
    // box's width, or a gap after the column before it when that one is wider.
    QList<QStringList> columns;
    // The cell takes the height its text needs when wrapped in its width; the cells and frames
    // below it move down as much, and the band grows with them.
    bool grows = false;
};

enum class BandKind { Title, PageHeader, PageFooter, List, Summary };

struct ReportBand {
    BandKind kind = BandKind::List;
    double height = 0;
    QList<ReportCell> cells; // printed in this order
    QList<QRectF> frames;    // rectangles drawn around parts of the band
    // A list band prints once per line. Its master is the report (-1): it runs through its
    // lines once; or another list band: it runs through all its lines after each of the
    // master's lines. Its number of lines is asked each time it starts a run, so that a band
    // can have as many lines as its master's current line holds; none without lineCount.
    std::function<int()> lineCount;
    int master = -1;
    bool newPage = false;
    // May cancel the band for this line (a page header: for this page) by returning false.
    std::function<bool()> beforePrint;
    // Told whether the band printed.
    std::function<void(bool printed)> afterPrint;
};

// A report of bands on A4 portrait paper, measured in millimetres: the title, then the list
// bands in the order of their masters, then the summary, with page headers and footers as
// pages fill. It paints on any paged device (a PDF writer, a printer, a preview) and may be
// printed again with the same result, as the events set their state anew.
class BandReport {
public:
    QMarginsF margins{10, 10, 10, 10};
    bool headerOnFirstPage = true;
    bool footerOnLastPage = true;
    // Cells at fixed places of every page, in millimetres from the paper's top left.
    QList<ReportCell> pageCells;
    std::function<void()> onPageStart;
    std::function<void()> onPageEnd;
    // Asked before each band: true ends the printing there (a stop signal, a closed preview).
    std::function<bool()> stopRequested;

    // Adds a band; returns its index, by which list cells and masters name it.
    int addBand(ReportBand band);
    ReportBand& band(int index) { return bands_[std::size_t(index)]; }
    // The line a list band is at while it runs, from 0; -1 when it is not running.
    int currentLine(int band) const;

    // Paints every page on `device`, which is set to A4 portrait without margins of its own
    // (a printer must print the full page). Returns the number of pages; 0 when the device
    // could not be painted on or stopRequested ended the printing.
    int print(QPagedPaintDevice& device);

private:
    struct Run;
    // Where a band's cells and frames go once its growing cells have their heights.
    struct Arranged {
        double height = 0;
        std::vector<double> cellShift;
        std::vector<double> cellHeight; // 0: the cell's own
        std::vector<double> frameShift;
    };
    Arranged arrange(Run& run, const ReportBand& band) const;
    QString cellText(const Run& run, const ReportCell& cell) const;
    void runList(Run& run, int index);
    void printBand(Run& run, int index);
    void startPage(Run& run);
    void endPage(Run& run, bool last);
    void paintBand(Run& run, ReportBand& band, double top);
    void paintCell(Run& run, ReportCell& cell, double left, double top, double height = 0);
    void paintColumns(Run& run, const ReportCell& cell, const QRectF& box);
    double footerHeight() const;

    std::vector<ReportBand> bands_;
    std::vector<int> current_;
};

} // namespace kelvo
