// The band engine: the order of bands and their events, pages, and a second run alike.
#include <QBuffer>
#include <QPdfWriter>
#include <QTest>

#include "reports/band_report.h"

using namespace kelvo;

namespace {

// Prints `report` into a PDF in memory; the number of pages.
int printReport(BandReport& report) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    return report.print(writer);
}

// A cell that writes what it prints into `log`.
ReportCell loggingCell(CellKind kind, int list, QStringList& log, const QString& prefix = {}) {
    ReportCell cell;
    cell.kind = kind;
    cell.list = list;
    cell.box = QRectF(0, 0, 50, 4);
    cell.onPrint = [&log, prefix](QString& text) { log << prefix + text; };
    return cell;
}

} // namespace

class BandReportTest : public QObject {
    Q_OBJECT

private slots:
    void detailBandsRunOncePerMasterLine() {
        QStringList log;
        int suppressed = 0;
        BandReport report;
        ReportBand days;
        days.height = 20;
        days.newPage = true;
        days.lines = QStringList{"A", "B"};
        const int daysIndex = report.addBand(days);
        ReportBand rows;
        rows.height = 5;
        rows.master = daysIndex;
        rows.lines = QStringList{"A1", "B1", "A2"};
        const int rowsIndex = report.addBand(rows);
        ReportBand sums;
        sums.height = 5;
        sums.master = daysIndex;
        const int sumsIndex = report.addBand(sums);
        report.band(daysIndex).cells << loggingCell(CellKind::ListLine, daysIndex, log);
        report.band(rowsIndex).cells << loggingCell(CellKind::ListLine, rowsIndex, log);
        report.band(sumsIndex).cells << loggingCell(CellKind::ListLine, sumsIndex, log, "sum ");
        report.pageCells << loggingCell(CellKind::PageNumber, -1, log, "page ");

        // Each day shows only its own rows; its sum counts the rows printed.
        int counted = 0;
        BandReport* r = &report;
        report.band(daysIndex).afterPrint = [&counted](bool) { counted = 0; };
        report.band(rowsIndex).beforePrint = [r, daysIndex, rowsIndex] {
            return r->currentLine(rowsIndex).startsWith(r->currentLine(daysIndex));
        };
        report.band(rowsIndex).afterPrint = [&, r, sumsIndex](bool printed) {
            if (!printed) {
                ++suppressed;
                return;
            }
            r->band(sumsIndex).lines = QStringList{QString::number(++counted)};
        };

        QCOMPARE(printReport(report), 2);
        const QStringList once{"A", "A1", "A2", "sum 2", "page 1", "B", "B1", "sum 1", "page 2"};
        QCOMPARE(log, once);
        QCOMPARE(suppressed, 3);

        // A second run (a preview that prints) gives the same pages.
        log.clear();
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
        title.cells << loggingCell(CellKind::Label, -1, log, "title");
        report.addBand(title);
        ReportBand header;
        header.kind = BandKind::PageHeader;
        header.height = 7;
        header.cells << loggingCell(CellKind::PageNumber, -1, log, "header ");
        report.addBand(header);
        ReportBand footer;
        footer.kind = BandKind::PageFooter;
        footer.height = 7;
        footer.cells << loggingCell(CellKind::PageNumber, -1, log, "footer ");
        report.addBand(footer);
        ReportBand rows;
        rows.height = 10;
        for (int i = 1; i <= 60; ++i)
            rows.lines << QString::number(i);
        const int rowsIndex = report.addBand(rows);
        report.band(rowsIndex).cells << loggingCell(CellKind::ListLine, rowsIndex, log, "row ");
        ReportBand summary;
        summary.kind = BandKind::Summary;
        summary.height = 20;
        summary.cells << loggingCell(CellKind::Label, -1, log, "summary");
        report.addBand(summary);

        // 297 - 10 - 10 - 7 = 270 mm for bands: the title and 22 rows, then 26 rows a page.
        QCOMPARE(printReport(report), 3);
        QCOMPARE(log.indexOf("row 22") + 1, log.indexOf("footer 1"));
        QCOMPARE(log.indexOf("footer 1") + 1, log.indexOf("header 2"));
        QCOMPARE(log.indexOf("header 2") + 1, log.indexOf("row 23"));
        QCOMPARE(log.indexOf("row 48") + 1, log.indexOf("footer 2"));
        QCOMPARE(log.last(), QStringLiteral("summary"));
        QVERIFY(!log.contains("header 1"));
        QVERIFY(!log.contains("footer 3"));
        QCOMPARE(log.first(), QStringLiteral("title"));
    }
};

QTEST_MAIN(BandReportTest)
#include "test_band_report.moc"
