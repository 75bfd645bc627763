// kelvo-cli chart: the chart's series of a data file as text, and its picture.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "storage/data_file_io.h"
#include "support/archive_samples.h"
#include "support/picture_checks.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

// folder_, daily_ and hourly_ are shared by all test functions. initTestCase fills them before the
// first test runs.
class CliChartTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QString daily_;
    QString hourly_;

private slots:
    void initTestCase() {
        RecordList records = sampleRecords(5);
        // Heat of row 2 minus row 1 is 123.45 − 100 = 23.45, the value the "4 heat" row expects.
        records[1]->heat1 = 123.45f;
        records[0]->heat1 = 100.0f;
        daily_ = folder_.filePath("daily.kvd");
        QVERIFY(saveArchive(daily_, folder_.path(), sampleHeader(1234, 0), records).ok());
        hourly_ = folder_.filePath("hourly.kvd");
        // Thirty hourly records: 24 on the first day and 6 on the next, as hourlyFileShowsADay
        // counts them.
        QVERIFY(saveArchive(hourly_, folder_.path(), sampleHeader(1234, 5), sampleRecords(30, true))
                    .ok());
    }

    // One case per kind: the head line names the active series, then a line per point.
    void seriesOfEachKind_data() {
        // firstLine may be empty, and then only the head and the number of lines are checked.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("head");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("0 heat total, R2K")
            << QStringList{"--quantity", "0"} << "label\tQ1\tQ2" << 5 << "01.03.2007\t100\t0";
        QTest::newRow("1 volumes")
            << QStringList{"--quantity", "1", "--rows", "2-3"} << "label\tV1\tV2\tV3" << 2 << "";
        // Flow counts from the row before, so five rows give four points.
        QTest::newRow("2 flow") << QStringList{"--quantity", "2"} << "label\tV1\tV2\tV3" << 4 << "";
        QTest::newRow("3 temperatures") << QStringList{"--quantity", "3", "--rows", "1-1"}
                                        << "label\tt1\tt2\tt3\tt4" << 1 << "";
        QTest::newRow("4 heat, changes exact to the texts")
            << QStringList{"--quantity", "4", "--rows", "1-2"} << "label\tQ1\tQ2" << 1
            << "02.03.2007\t23.45\t0.5";
    }
    void seriesOfEachKind() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, head);
        QFETCH(int, points);
        QFETCH(QString, firstLine);
        const CliRun run = runCli(QStringList{"chart", daily_} + arguments);
        QCOMPARE(run.exitCode, 0);
        const QStringList out = lines(run.out);
        QCOMPARE(out.value(0), head);
        // One head line plus one line per point.
        QCOMPARE(out.size(), 1 + points);
        if (!firstLine.isEmpty())
            QCOMPARE(out.value(1), firstLine);
    }

    void hourlyFileShowsADay() {
        const CliRun first = runCli({"chart", hourly_, "--quantity", "0"});
        QCOMPARE(first.exitCode, 0);
        // Without --date, the first day's 24 hours are shown, starting at 0:00.
        QCOMPARE(lines(first.out).size(), 1 + 24);
        QCOMPARE(lines(first.out).value(1).section('\t', 0, 0), QStringLiteral("0:00"));
        const CliRun second = runCli({"chart", hourly_, "--quantity", "0", "--date", "02.03.2007"});
        QCOMPARE(second.exitCode, 0);
        // The second day holds 6 of the 30 records.
        QCOMPARE(lines(second.out).size(), 1 + 6);
    }

    void mistakes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        // A missing file gives exit 1. The remaining rows are usage errors with exit 2.
        QTest::newRow("no data file")
            << QStringList{"chart", "/nonexistent/x.kvd", "--quantity", "0"} << 1;
        QTest::newRow("date of a daily file")
            << QStringList{"chart", "DAILY", "--quantity", "0", "--date", "01.03.2007"} << 2;
        QTest::newRow("date not in the file")
            << QStringList{"chart", "HOURLY", "--quantity", "0", "--date", "09.03.2007"} << 2;
        QTest::newRow("rows backwards")
            << QStringList{"chart", "DAILY", "--quantity", "0", "--rows", "3-2"} << 2;
        // The daily file has only five rows.
        QTest::newRow("rows outside")
            << QStringList{"chart", "DAILY", "--quantity", "0", "--rows", "1-6"} << 2;
        QTest::newRow("two pictures")
            << QStringList{"chart", "DAILY", "--quantity", "0", "--png", "a.png", "--pdf", "a.pdf"}
            << 2;
        QTest::newRow("no quantity") << QStringList{"chart", "DAILY"} << 2;
        QTest::newRow("unknown quantity") << QStringList{"chart", "DAILY", "--quantity", "5"} << 2;
    }
    void mistakes() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        // DAILY and HOURLY stand for the paths created in initTestCase, since the data function
        // cannot reach them.
        arguments.replaceInStrings("DAILY", daily_);
        arguments.replaceInStrings("HOURLY", hourly_);
        const CliRun run = runCli(arguments, QStringLiteral("/nonexistent/com1"), folder_.path());
        QCOMPARE(run.exitCode, exitCode);
        // No output on stdout in any failing case.
        QVERIFY(run.out.isEmpty());
    }

    // The picture is drawn without a display, in the series' colours.
    void pictures() {
        const QString png = folder_.filePath("chart.png");
        QCOMPARE(runCli({"chart", daily_, "--quantity", "0", "--png", png}).exitCode, 0);
        const QImage image(png);
        // The PNG is drawn at 1200 × 800 and must contain red.
        QCOMPARE(image.size(), QSize(1200, 800));
        QVERIFY(showsRed(image));
        for (const char* format : {"svg", "pdf"}) {
            const QString path = folder_.filePath(QStringLiteral("chart.") + format);
            QCOMPARE(
                runCli({"chart", daily_, "--quantity", "3", QStringLiteral("--") + format, path})
                    .exitCode,
                0);
            // SVG and PDF are checked only for a plausible size above 1000 bytes.
            QVERIFY(QFileInfo(path).size() > 1000);
        }
    }

    // A PDF carries the title line: kind, meter, variant, period and read time, the hours of an
    // hourly page with its date; what the command prints does not change.
    void titleLineOnThePage_data() {
        QTest::addColumn<bool>("hourly");
        QTest::addColumn<QString>("title");
        QTest::newRow("days") << false
                              << "Объем накопительный (m3), счетчик № 1234 R2K, 01.03.2007 – "
                                 "05.03.2007, считано 05.03.2007 9:07";
        QTest::newRow("hours") << true
                               << "Объем накопительный (m3), счетчик № 1234 R2K, 01.03.2007 0:00 "
                                  "– 23:00, считано 05.03.2007 9:07";
    }
    void titleLineOnThePage() {
        QFETCH(bool, hourly);
        QFETCH(QString, title);
        const QString file = hourly ? hourly_ : daily_;
        // The bool argument gives title-0.pdf or title-1.pdf, so the two rows do not overwrite
        // each other.
        const QString pdf = folder_.filePath(QStringLiteral("title-%1.pdf").arg(hourly));
        const CliRun plain = runCli({"chart", file, "--quantity", "1"});
        const CliRun drawn = runCli({"chart", file, "--quantity", "1", "--pdf", pdf});
        QCOMPARE(drawn.exitCode, 0);
        // Writing a PDF does not change what is printed.
        QCOMPARE(drawn.out, plain.out);
        QProcess text;
        // Needs the pdftotext program on the PATH, and its text goes to stdout because of "-".
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        // simplified() collapses line breaks and runs of spaces, so a title split across text runs
        // still matches.
        const QString page = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(page.contains(title), qPrintable(page));
    }
};

// Unlike the guiless main of the card tests, this one creates a GUI-capable application for
// drawing the pictures.
QTEST_MAIN(CliChartTest)
#include "test_cli_chart.moc"
