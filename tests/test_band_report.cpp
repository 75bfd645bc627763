// The band engine: the order of bands and their events, pages, and a second run alike.
#include <QBuffer>
#include <QPdfWriter>
#include <QTest>

#include "reports/band_report.h"

using namespace kelvo;

namespace {

// Prints `report` into a PDF in memory; the number of pages.
int printReport(BandReport& report) {
    // The writer only needs a device to write into; the PDF bytes stay in this local buffer and
    // are dropped on return, so only the page count from print is used.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    return report.print(writer);
}

// A cell that prints `text()` and writes it into `log` behind `prefix`.
ReportCell loggingCell(QStringList& log, const QString& prefix,
                       const std::function<QString()>& text = {}) {
    ReportCell cell;
    cell.kind = CellKind::Value;
    cell.box = QRectF(0, 0, 50, 4);
    // The log is captured by reference and must outlive every print of the report, while prefix
    // and text are copied. With no text function the cell prints an empty string and logs the
    // prefix alone, as the title and summary cells do.
    cell.value = [&log, prefix, text] {
        const QString printed = text ? text() : QString();
        log << prefix + printed;
        return printed;
    };
    return cell;
}

// The line a list band of `report` is at, out of `lines`.
std::function<QString()> lineOf(const BandReport& report, int band, const QStringList& lines) {
    // The report is captured by reference, so the band's current line is read at print time, not
    // when the lambda is made. An index outside lines gives an empty string from
    // QStringList::value.
    return [&report, band, lines] { return lines.value(report.currentLine(band)); };
}

} // namespace

class BandReportTest : public QObject {
    Q_OBJECT

private slots:
    // Every row line runs under each day line. Under day A, B1 is suppressed; under day B, A1 and
    // A2 are suppressed, so three are suppressed in all. With newPage on the day band the test
    // expects one page per day, and each page cell is logged after the bands of its page.
    void detailBandsRunOncePerMasterLine() {
        QStringList log;
        int suppressed = 0;
        BandReport report;
        ReportBand days;
        days.height = 20;
        days.newPage = true;
        const QStringList dayLines{"A", "B"};
        days.lineCount = [] { return 2; };
        const int daysIndex = report.addBand(days);
        ReportBand rows;
        rows.height = 5;
        rows.master = daysIndex;
        const QStringList rowLines{"A1", "B1", "A2"};
        rows.lineCount = [] { return 3; };
        const int rowsIndex = report.addBand(rows);
        ReportBand sums;
        sums.height = 5;
        sums.master = daysIndex;
        sums.lineCount = [] { return 1; };
        const int sumsIndex = report.addBand(sums);
        int page = 0;
        report.onPageStart = [&page] { ++page; };
        int counted = 0;
        report.band(daysIndex).cells << loggingCell(log, {}, lineOf(report, daysIndex, dayLines));
        report.band(rowsIndex).cells << loggingCell(log, {}, lineOf(report, rowsIndex, rowLines));
        report.band(sumsIndex).cells
            << loggingCell(log, "sum ", [&counted] { return QString::number(counted); });
        report.pageCells << loggingCell(log, "page ", [&page] { return QString::number(page); });

        // Each day shows only its own rows; its sum counts the rows printed.
        BandReport* r = &report;
        // The reset runs after the day line prints and before its detail rows, so each sum counts
        // only that day's rows: 2 for A, 1 for B.
        report.band(daysIndex).afterPrint = [&counted](bool) { counted = 0; };
        // Returning false suppresses the row, and afterPrint then sees printed == false. For
        // example, under day A, row B1 fails the startsWith check.
        report.band(rowsIndex).beforePrint = [r, daysIndex, rowsIndex, dayLines, rowLines] {
            return rowLines.value(r->currentLine(rowsIndex))
                .startsWith(dayLines.value(r->currentLine(daysIndex)));
        };
        report.band(rowsIndex).afterPrint = [&](bool printed) {
            if (printed)
                ++counted;
            else
                ++suppressed;
        };

        QCOMPARE(printReport(report), 2);
        const QStringList once{"A", "A1", "A2", "sum 2", "page 1", "B", "B1", "sum 1", "page 2"};
        QCOMPARE(log, once);
        QCOMPARE(suppressed, 3);

        // A second run (a preview that prints) gives the same pages.
        log.clear();
        // The page counter lives outside the report, so it is reset by hand. The band lines must
        // restart on their own for the log to match the first run.
        page = 0;
        QCOMPARE(printReport(report), 2);
        QCOMPARE(log, once);
    }

    void pagesFillWithHeadersAndFooters() {
        QStringList log;
        BandReport report;
        report.margins = QMarginsF(10, 10, 10, 10);
        report.headerOnFirstPage = false;
        report.footerOnLastPage = false;
        ReportBand title;
        title.kind = BandKind::Title;
        title.height = 50;
        title.cells << loggingCell(log, "title");
        report.addBand(title);
        ReportBand header;
        header.kind = BandKind::PageHeader;
        header.height = 7;
        int page = 0;
        report.onPageStart = [&page] { ++page; };
        const auto pageText = [&page] { return QString::number(page); };
        header.cells << loggingCell(log, "header ", pageText);
        report.addBand(header);
        ReportBand footer;
        footer.kind = BandKind::PageFooter;
        footer.height = 7;
        footer.cells << loggingCell(log, "footer ", pageText);
        report.addBand(footer);
        ReportBand rows;
        rows.height = 10;
        rows.lineCount = [] { return 60; };
        const int rowsIndex = report.addBand(rows);
        report.band(rowsIndex).cells << loggingCell(log, "row ", [&report, rowsIndex] {
            return QString::number(report.currentLine(rowsIndex) + 1);
        });
        ReportBand summary;
        summary.kind = BandKind::Summary;
        summary.height = 20;
        summary.cells << loggingCell(log, "summary");
        report.addBand(summary);

        // 297 - 10 - 10 - 7 = 270 mm for bands: the title and 22 rows, then 26 rows a page.
        QCOMPARE(printReport(report), 3);
        // Each check here asserts that two log entries are adjacent: a footer comes right after a
        // page's last row, and the next header comes right before the next row.
        QCOMPARE(log.indexOf("row 22") + 1, log.indexOf("footer 1"));
        QCOMPARE(log.indexOf("footer 1") + 1, log.indexOf("header 2"));
        QCOMPARE(log.indexOf("header 2") + 1, log.indexOf("row 23"));
        QCOMPARE(log.indexOf("row 48") + 1, log.indexOf("footer 2"));
        QCOMPARE(log.last(), QStringLiteral("summary"));
        // headerOnFirstPage false drops header 1. footerOnLastPage false drops footer 3, on the
        // page that holds rows 49 to 60 and the summary.
        QVERIFY(!log.contains("header 1"));
        QVERIFY(!log.contains("footer 3"));
        QCOMPARE(log.first(), QStringLiteral("title"));
    }
};

QTEST_MAIN(BandReportTest)
#include "test_band_report.moc"
