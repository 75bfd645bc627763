// SPDX-License-Identifier: GPL-3.0-or-later
// Collecting many meters: the list, the engine's order and retries in-process, a run going on
// from an earlier report and writing its own, and `kelvo-cli collect` end to end against
// simulators on pseudo-terminals.
#include <csignal>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "collect/collect_engine.h"
#include "collect/collect_list.h"
#include "collect/collect_run.h"
#include "link/meter_link.h"
#include "messages/status_messages.h"
#include "protocol/archive_request.h"
#include "protocol/variant.h"
#include "sim/simulated_backend.h"
#include "storage/data_file_io.h"
#include "storage/record_entry.h"
#include "support/meter_images.h"
#include "support/port_mapping.h"
#include "support/port_reads.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

namespace {

// The day the in-process meter images end on. The simulator processes are given the same day as
// 12.12.2026.
const QDate kToday(2026, 12, 12);
// The report's column line: twelve tab-separated names, matching the twelve fields each row must
// have.
const QString kReportColumns = QStringLiteral(
    "строка\tпорт\tприбор\tвид\tсостояние\tзаписей\tблоков\tпопыток\tсекунд\tфайл\tсообщение\t"
    "примечание");

// An in-process R1K meter with five days and 24 hours of records under the given number, and no
// faults planned.
std::shared_ptr<SimulatedMeter> meter(int number) {
    return std::make_shared<SimulatedMeter>(meterImages(Variant::R1K, kToday, 5, 24, number),
                                            FaultPlan{});
}

// A failed check returns from this helper only, but the failure is still recorded against the
// running test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, which the comparison that uses it then
    // reports.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The report's rows split into fields, without the list line and the column line.
QList<QStringList> reportRows(const QString& path) {
    QList<QStringList> rows;
    const QStringList all = lines(QString::fromUtf8(readFile(path)));
    // Starts at the third line, past the list line and the column line.
    for (qsizetype i = 2; i < all.size(); ++i)
        rows << all[i].split(QLatin1Char('\t'));
    return rows;
}

QStringList dataFiles(const QString& folder) {
    // Sorted by name, so two listings of the same folder compare equal.
    return QDir(folder).entryList({QStringLiteral("*.kvd")}, QDir::Files, QDir::Name);
}

// The records a read of `kind` brings from a meter of `images`, read in the process.
RecordList readRecords(const MeterImages& images, int kind) {
    // A fresh simulated meter on each call, so reading the same images again starts from the same
    // state.
    MeterLink link(
        std::make_unique<SimulatedBackend>(std::make_shared<SimulatedMeter>(images, FaultPlan{})));
    ArchiveRequest request;
    request.kind = kind;
    ArchiveReading reading = test::runOnPort(link, test::testPort(QStringLiteral("COM1")), request);
    // A failed read yields an empty list rather than any partial records.
    return reading.status.ok() ? std::move(reading.records) : RecordList();
}

// The records as the data file keeps them, byte for byte.
QByteArray entries(const RecordList& records) {
    QByteArray bytes;
    for (const auto& record : records)
        bytes += encodeRecordEntry(*record);
    return bytes;
}

// Runs an engine to its end and gives its rows; every line's state as it changed is kept.
struct EngineRun {
    std::vector<CollectRow> rows;
    // How many lines were running straight after start(), before the event loop turned.
    int runningAtStart = 0;
    // Set when, at any change, two running lines shared one device.
    bool twoOnOneDevice = false;
    // Rows in the order their first attempt began, each listed once.
    QList<int> startOrder;
};

EngineRun runEngine(const std::vector<CollectLine>& lines, CollectEngine::Options options,
                    CollectEngine::BackendFactory backends) {
    EngineRun run;
    // The tests' port map replaces the caller's, so device() below and the engine agree on which
    // names share a device.
    options.ports = test::testPorts();
    CollectEngine engine(lines, options, std::move(backends));
    // A row enters startOrder the first time a change shows it Running on attempt 1.
    QObject::connect(&engine, &CollectEngine::lineChanged, [&](int row) {
        const auto& rows = engine.rows();
        if (rows[std::size_t(row)].outcome.state == CollectState::Running &&
            rows[std::size_t(row)].outcome.attempts == 1 && !run.startOrder.contains(row))
            run.startOrder << row;
        // The running rows are recounted per device at every change, so even a brief overlap on
        // one device is caught.
        QMap<QString, int> perDevice;
        for (const CollectRow& r : rows) {
            if (r.outcome.state == CollectState::Running &&
                ++perDevice[test::testPorts().device(r.line.port)] > 1)
                run.twoOnOneDevice = true;
        }
    });
    QSignalSpy finished(&engine, &CollectEngine::finished);
    engine.start();
    run.runningAtStart = engine.runningCount();
    // The engine may already have finished inside start(), and the spy then holds the signal.
    // Waiting would only run out the sixty seconds.
    if (finished.isEmpty())
        (void)finished.wait(60000);
    // Rows are copied after the end, so they hold the final outcomes.
    run.rows = engine.rows();
    return run;
}

// A list line that reads all daily records. A meter number, when given, is the one the line
// expects to find on the port.
CollectLine line(int number, const QString& port, std::optional<int> meterNumber = {}) {
    CollectLine l;
    l.lineNumber = number;
    l.port = port;
    l.kind = CollectKind::AllDaily;
    l.meterNumber = meterNumber;
    return l;
}

// Runs a collection run to its end.
void runToEnd(CollectRun& run) {
    QSignalSpy finished(&run, &CollectRun::finished);
    run.start();
    // A run that does not finish within sixty seconds fails the test here.
    if (finished.isEmpty())
        QVERIFY(finished.wait(60000));
}

// Meters 101.. on COM1..COM4.
CollectEngine::BackendFactory fourMeters() {
    std::map<QString, std::shared_ptr<SimulatedMeter>> meters;
    for (int i = 1; i <= 4; ++i)
        meters[QStringLiteral("COM%1").arg(i)] = meter(100 + i);
    // The map is captured by value, so every backend the engine asks for shares the same four
    // meters.
    return [meters] { return std::make_unique<SimulatedBackend>(meters); };
}

} // namespace

class CollectTest : public QObject {
    Q_OBJECT
private slots:
    void listLinesAreNumberedAsAnEditorShowsThem() {
        const CollectList list = parseCollectList(
            "# night round\n\nCOM1\t0\t1234\tкотельная 2\n/dev/ttyUSB0\t5\r\n  \nCOM3\n");
        QVERIFY2(list.ok(), qPrintable(list.error));
        QCOMPARE(int(list.lines.size()), 3);
        QCOMPARE(list.lines[0].lineNumber, 3);
        QCOMPARE(list.lines[0].meterNumber, std::optional<int>(1234));
        QCOMPARE(list.lines[0].note, QStringLiteral("котельная 2"));
        QCOMPARE(list.lines[1].port, QStringLiteral("/dev/ttyUSB0"));
        // Kind 5 in a list line means all hourly records.
        QCOMPARE(list.lines[1].kind, CollectKind::AllHourly);
        QCOMPARE(list.lines[2].lineNumber, 6);
        QCOMPARE(list.lines[2].kind, CollectKind::SinceLast);
    }

    // A list written from a table reads back as the same meters, the n-th on line n; a tab or
    // a line break typed into a note cannot split its line.
    void writtenListReadsBackLineForLine() {
        std::vector<CollectLine> written(3);
        written[0].port = QStringLiteral("COM1");
        written[0].kind = CollectKind::AllDaily;
        written[0].meterNumber = 1234;
        // The note holds a tab and a line break, and after the round trip both have become spaces.
        written[0].note = QStringLiteral("котельная\t2\nподвал");
        written[1].port = QStringLiteral("socket://10.0.0.7:4001");
        written[2].port = QStringLiteral("/dev/ttyUSB0");
        written[2].kind = CollectKind::AllHourly;
        // The written text has no comment or blank line, since the lines come back numbered 1, 2
        // and 3.
        const CollectList list = parseCollectList(collectListText(written));
        QVERIFY2(list.ok(), qPrintable(list.error));
        QCOMPARE(int(list.lines.size()), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(list.lines[i].lineNumber, i + 1);
            QCOMPARE(list.lines[i].port, written[i].port);
            QCOMPARE(list.lines[i].kind, written[i].kind);
            QCOMPARE(list.lines[i].meterNumber, written[i].meterNumber);
        }
        QCOMPARE(list.lines[0].note, QStringLiteral("котельная 2 подвал"));
    }

    void malformedListLineIsNamed_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown kind")
            << QByteArray("# a\nCOM1\t0\nCOM2\t7\n") << QStringLiteral("строка 3 списка");
        QTest::newRow("meter not a number")
            << QByteArray("COM1\t0\t12a4\n") << QStringLiteral("строка 1 списка");
        QTest::newRow("no port") << QByteArray("\n\t0\n") << QStringLiteral("строка 2 списка");
        QTest::newRow("five columns")
            << QByteArray("COM1\t0\t1\tnote\tmore\n") << QStringLiteral("строка 1 списка");
        // Bytes that are not UTF-8 are named by the encoding rather than by a line.
        QTest::newRow("not UTF-8")
            << QByteArray("COM1\t0\t1\t\xff\xfe\n") << QStringLiteral("UTF-8");
    }
    void malformedListLineIsNamed() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        const CollectList list = parseCollectList(text);
        QVERIFY(!list.ok());
        QVERIFY2(list.error.contains(error), qPrintable(list.error));
    }

    // Ports are told apart by the device they stand for: COM1 is /nonexistent/kelvo-com1 in
    // the tests' world.
    void linesOnOneDeviceRunOneAfterTheOther_data() {
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<int>("runningAtStart");
        // Each row gives the ports, the jobs limit and how many lines start at once. That is at
        // most one per device and never more than jobs.
        QTest::newRow("three ports") << QStringList{"COM1", "COM2", "COM3"} << 4 << 3;
        QTest::newRow("jobs limit") << QStringList{"COM1", "COM2", "COM3"} << 2 << 2;
        QTest::newRow("one port twice") << QStringList{"COM1", "COM1", "COM2"} << 4 << 2;
        // COM1 and its device path count as one device, so only one of the two lines starts at
        // first.
        QTest::newRow("name and device")
            << QStringList{"COM1", "/nonexistent/kelvo-com1"} << 4 << 1;
    }
    void linesOnOneDeviceRunOneAfterTheOther() {
        QFETCH(QStringList, ports);
        QFETCH(int, jobs);
        QFETCH(int, runningAtStart);
        QTemporaryDir data;
        std::vector<CollectLine> lines;
        std::map<QString, std::shared_ptr<SimulatedMeter>> meters;
        for (int i = 0; i < ports.size(); ++i) {
            lines.push_back(line(i + 1, ports[i]));
            meters[ports[i]] = meter(100 + i);
        }
        // Options are jobs first, then two retries, with the data folder last. The factory
        // captures meters by reference, and the map outlives the engine run.
        const EngineRun run = runEngine(lines, {jobs, 2, 0, data.path()},
                                        [&] { return std::make_unique<SimulatedBackend>(meters); });
        QCOMPARE(run.runningAtStart, runningAtStart);
        QVERIFY(!run.twoOnOneDevice);
        QCOMPARE(run.startOrder.size(), ports.size());
        for (int i = 0; i < ports.size(); ++i) {
            for (int j = i + 1; j < ports.size(); ++j) {
                // Any two lines on one device must have started in list order.
                if (test::testPorts().device(ports[i]) == test::testPorts().device(ports[j]))
                    QVERIFY(run.startOrder.indexOf(i) < run.startOrder.indexOf(j));
            }
        }
        for (const CollectRow& row : run.rows) {
            QCOMPARE(row.outcome.state, CollectState::Read);
            // Five records each: the five days every meter image holds.
            QCOMPARE(row.outcome.records, 5);
            QVERIFY(QFile::exists(row.outcome.file));
        }
        // One data file per line, even when two lines share a port.
        QCOMPARE(dataFiles(data.path()).size(), ports.size());
    }

    // The first try finds no port; the ones after find the meter.
    void linkFailuresAreTriedAgain_data() {
        QTest::addColumn<int>("retries");
        QTest::addColumn<int>("failingTries");
        QTest::addColumn<CollectState>("state");
        QTest::addColumn<int>("attempts");
        // The first failingTries backends put the meter on COM9, so the line's COM2 is not found.
        // A line gets retries + 1 attempts in all: one retry with two failures ends Failed after 2
        // attempts.
        QTest::newRow("second try reads") << 2 << 1 << CollectState::Read << 2;
        QTest::newRow("third try reads") << 2 << 2 << CollectState::Read << 3;
        QTest::newRow("tries run out") << 1 << 2 << CollectState::Failed << 2;
        QTest::newRow("no retries") << 0 << 1 << CollectState::Failed << 1;
    }
    void linkFailuresAreTriedAgain() {
        QFETCH(int, retries);
        QFETCH(int, failingTries);
        QFETCH(CollectState, state);
        QFETCH(int, attempts);
        QTemporaryDir data;
        int tries = 0;
        const EngineRun run = runEngine({line(4, "COM2")}, {4, retries, 0, data.path()}, [&] {
            // Each backend the engine asks for counts as one try.
            const bool fails = tries++ < failingTries;
            return std::make_unique<SimulatedBackend>(
                std::map<QString, std::shared_ptr<SimulatedMeter>>{
                    {fails ? "COM9" : "COM2", meter(77)}});
        });
        const CollectOutcome& outcome = run.rows.front().outcome;
        QCOMPARE(outcome.state, state);
        QCOMPARE(outcome.attempts, attempts);
        // A failed line saves no file.
        QCOMPARE(dataFiles(data.path()).size(), state == CollectState::Read ? 1 : 0);
        if (state == CollectState::Failed)
            QVERIFY2(outcome.message.contains("Аппаратная ошибка!"), qPrintable(outcome.message));
        else
            QVERIFY(outcome.message.isEmpty());
    }

    void anotherMeterOnThePortIsRefusedAtOnce() {
        QTemporaryDir data;
        // The only meter answering is 1234, while the line expects 999.
        const EngineRun run = runEngine({line(2, "COM1", 999)}, {4, 2, 0, data.path()}, [] {
            return std::make_unique<SimulatedBackend>(meter(1234));
        });
        const CollectOutcome& outcome = run.rows.front().outcome;
        QCOMPARE(outcome.state, CollectState::Failed);
        QCOMPARE(outcome.message, QStringLiteral("На порту COM1 прибор 1234, а ожидался 999"));
        // A wrong meter is not tried again although two retries are allowed, and the number that
        // was found is still recorded.
        QCOMPARE(outcome.attempts, 1);
        QCOMPARE(outcome.meterNumber, std::optional<int>(1234));
        QVERIFY(dataFiles(data.path()).isEmpty());
    }

    // A since-last line (the list's default kind) reads the whole memory the first time and
    // only the days since its last saved record after that, saving each as kind 0.
    void sinceLastLineReadsOnlyWhatIsNew() {
        QTemporaryDir data;
        // A collection's today is the computer's: the meter's newest day is today too.
        const MeterImages images = meterImages(Variant::R1K, QDate::currentDate(), 40, 0, 55);
        CollectLine sinceLast = line(1, "COM1");
        sinceLast.kind = CollectKind::SinceLast;
        QList<int> blocks;
        for (int run = 0; run < 2; ++run) {
            // A new simulator for each run, so blocksSent counts only what that run asked for.
            auto sim = std::make_shared<SimulatedMeter>(images, FaultPlan{});
            const EngineRun r = runEngine({sinceLast}, {4, 0, 0, data.path()},
                                          [&] { return std::make_unique<SimulatedBackend>(sim); });
            QCOMPARE(r.rows.front().outcome.state, CollectState::Read);
            // Both runs report forty records, though the second asks for far fewer blocks.
            QCOMPARE(r.rows.front().outcome.records, 40);
            blocks << sim->blocksSent();
        }
        // Each run saves a file of its own.
        QCOMPARE(dataFiles(data.path()).size(), 2);
        // The header's two blocks, the pointer and today's block.
        QVERIFY2(blocks[0] > 20 && blocks[1] <= 4,
                 qPrintable(QStringLiteral("%1, %2").arg(blocks[0]).arg(blocks[1])));
    }

    // A list line takes whatever --port takes, a converter's URL too.
    void collectReadsAMeterOnTheNetwork() {
        QTemporaryDir root;
        // Port 0 lets the system choose where the simulator listens, and sim.path() then gives
        // what the list line must name.
        SimProcess sim({"--listen", "socket://127.0.0.1:0", "--today", "12.12.2026", "--days", "4",
                        "--number", "3003"});
        const QString list = root.filePath("net.tsv");
        writeFile(list, QStringLiteral("%1\t0\t3003\n").arg(sim.path()).toUtf8());
        const QString report = root.filePath("report.tsv");
        const CliRun run = runCli({"collect", list, "--retry-wait", "0", "--data-dir",
                                   root.filePath("KELDATA"), "--report", report});
        // On failure the message shows the CLI's stderr.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QList<QStringList> rows = reportRows(report);
        QCOMPARE(rows.size(), 1);
        // Field 4 is the state and field 5 the record count, after the line number, port, meter
        // and kind.
        QCOMPARE(rows[0].value(4), QStringLiteral("прочитано"));
        QCOMPARE(rows[0].value(5), QStringLiteral("4"));
    }

    void collectReadsAsReadDoesAndReports() {
        QTemporaryDir root;
        const QString data = root.filePath("KELDATA");
        SimProcess first(
            {"--today", "12.12.2026", "--days", "4", "--hours", "30", "--number", "1001"});
        SimProcess second({"--variant", "R2K", "--today", "12.12.2026", "--days", "6", "--hours",
                           "50", "--number", "2002"});
        const QString list = root.filePath("round.tsv");
        const QByteArray listText = QStringLiteral("# port\tkind\tmeter\tnote\n\n"
                                                   "%1\t0\t1001\tподвал & <щит>\n"
                                                   "%2\t5\t\tкрыша\n"
                                                   "%1\t5\t1001\t\n")
                                        .arg(first.path(), second.path())
                                        .toUtf8();
        writeFile(list, listText);
        const QString report = root.filePath("report.tsv");
        const QString html = root.filePath("report.html");
        const CliRun run = runCli({"collect", list, "--retry-wait", "0", "--data-dir", data,
                                   "--report", report, "--html", html});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(lines(run.err).filter("строка ").size(), 3); // a line per finished line

        const QStringList text = lines(QString::fromUtf8(readFile(report)));
        // The first report line names the list and the SHA-256 of its exact bytes.
        QCOMPARE(
            text.value(0),
            QStringLiteral("# список: %1 sha256: %2")
                .arg(list,
                     QString::fromLatin1(
                         QCryptographicHash::hash(listText, QCryptographicHash::Sha256).toHex())));
        QCOMPARE(text.value(1), kReportColumns);
        const QList<QStringList> rows = reportRows(report);
        QCOMPARE(rows.size(), 3);
        const QStringList numbers{"3", "4", "5"};
        const QStringList meters{"1001", "2002", "1001"};
        const QStringList kinds{"0", "5", "5"};
        const QStringList notes{"подвал & <щит>", "крыша", ""};
        const MeterImages firstImages = meterImages(Variant::R1K, kToday, 4, 30, 1001);
        const MeterImages secondImages = meterImages(Variant::R2K, kToday, 6, 50, 2002);
        for (int i = 0; i < 3; ++i) {
            const QStringList& row = rows[i];
            QCOMPARE(row.size(), 12);
            QCOMPARE(row[0], numbers[i]);
            QCOMPARE(row[2], meters[i]);
            QCOMPARE(row[3], kinds[i]);
            QCOMPARE(row[4], QStringLiteral("прочитано"));
            // Field 7 is the attempts, one each here; field 8 the seconds, with one decimal; field
            // 10 the message, empty on success; and field 11 the note, kept unescaped.
            QCOMPARE(row[7], QStringLiteral("1"));
            QVERIFY2(QRegularExpression("^\\d+\\.\\d$").match(row[8]).hasMatch(),
                     qPrintable(row[8]));
            QCOMPARE(row[10], QString());
            QCOMPARE(row[11], notes[i]);
            // What was saved is what a read of the same kind brings from the line's meter, read
            // again in the process.
            QCOMPARE(row[1], i == 1 ? second.path() : first.path());
            const RecordList read =
                readRecords(i == 1 ? secondImages : firstImages, kinds[i].toInt());
            // Field 9 is the path of the saved file.
            const Result<StoredArchive> saved = loadArchive(row[9]);
            QVERIFY2(saved.ok(), qPrintable(saved.status.cause()));
            // The saved records must equal, byte for byte, those of a fresh in-process read of the
            // same kind from the same images.
            QCOMPARE(entries(saved.value.records), entries(read));
            QCOMPARE(row[5].toInt(), int(read.size()));
        }

        // Every saved read is in the data folder's database as well.
        const CliRun inDatabase = runCli({"db", "meters", "--data-dir", data});
        QCOMPARE(inDatabase.exitCode, 0);
        // The column line is skipped, leaving one row per meter. 1001 ends in 2 and 2002 in 1,
        // matching the two lines for 1001 and the one for 2002.
        const QStringList stored = lines(inDatabase.out).mid(1);
        QCOMPARE(stored.size(), 2);
        QVERIFY2(stored[0].startsWith("1001\tR1K\t") && stored[0].endsWith("\t2"),
                 qPrintable(stored[0]));
        QVERIFY2(stored[1].startsWith("2002\tR2K\t") && stored[1].endsWith("\t1"),
                 qPrintable(stored[1]));

        const QString page = QString::fromUtf8(readFile(html));
        QVERIFY(page.contains("Прочитано 3 из 3, ошибок 0, прервано 0, пропущено 0"));
        // The note is HTML-escaped in the page, and the page has no script, no src and no href.
        QVERIFY(page.contains("подвал &amp; &lt;щит&gt;"));
        QVERIFY(page.contains("<th>примечание</th>"));
        QVERIFY(!page.contains("<script", Qt::CaseInsensitive));
        QVERIFY(!page.contains("src=", Qt::CaseInsensitive));
        QVERIFY(!page.contains("href=", Qt::CaseInsensitive));
    }

    void wrongMeterFailsTheRunWithNothingSaved() {
        QTemporaryDir root;
        SimProcess sim({"--days", "3", "--number", "1234"});
        const QString list = root.filePath("list.tsv");
        writeFile(list, QStringLiteral("%1\t0\t999\n").arg(sim.path()).toUtf8());
        const QString report = root.filePath("r.tsv");
        const CliRun run = runCli({"collect", list, "--retry-wait", "0", "--data-dir",
                                   root.filePath("data"), "--report", report});
        // A wrong meter fails the whole run with exit code 1, after one attempt and with nothing
        // saved.
        QCOMPARE(run.exitCode, 1);
        const QList<QStringList> rows = reportRows(report);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][4], QStringLiteral("ошибка"));
        QCOMPARE(rows[0][7], QStringLiteral("1"));
        QCOMPARE(rows[0][10],
                 QStringLiteral("На порту %1 прибор 1234, а ожидался 999").arg(sim.path()));
        QVERIFY(dataFiles(root.filePath("data")).isEmpty());
    }

    // A database that cannot take the read fails the line, once: the data file stays.
    void databaseFailureKeepsTheFileAndFailsTheLine() {
        QTemporaryDir root;
        SimProcess sim({"--days", "3", "--number", "1234"});
        const QString list = root.filePath("list.tsv");
        writeFile(list, QStringLiteral("%1\t0\n").arg(sim.path()).toUtf8());
        const QString notDatabase = root.filePath("not-a-database");
        // 4096 bytes of x can hold no database, so writing the read into it fails.
        writeFile(notDatabase, QByteArray(4096, 'x'));
        const QString report = root.filePath("r.tsv");
        const QString data = root.filePath("data");
        const CliRun run = runCli({"collect", list, "--retry-wait", "0", "--data-dir", data,
                                   "--database", notDatabase, "--report", report});
        QCOMPARE(run.exitCode, 1);
        const QList<QStringList> rows = reportRows(report);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][4], QStringLiteral("ошибка"));
        QCOMPARE(rows[0][7], QStringLiteral("1"));
        // The message says the archive was saved to a file but not to the database. The file is
        // still in the data folder, and the report names it.
        QVERIFY2(rows[0][10].startsWith("Архив сохранен в файл, но не записан в базу: "),
                 qPrintable(rows[0][10]));
        QCOMPARE(dataFiles(data).size(), 1);
        QCOMPARE(QFileInfo(rows[0][9]).fileName(), dataFiles(data).value(0));
        // The bad database file is left exactly as it was.
        QCOMPARE(readFile(notDatabase), QByteArray(4096, 'x'));
    }

    void usageErrorsReadNothing_data() {
        QTest::addColumn<QByteArray>("listText");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("message");
        // A bad list line, 33 jobs and negative retries are all usage errors.
        QTest::newRow("bad line") << QByteArray("COM1\t0\n# c\nCOM2\tall\n") << QStringList()
                                  << QStringLiteral("строка 3 списка");
        QTest::newRow("too many jobs")
            << QByteArray("COM1\t0\n") << QStringList{"--jobs", "33"} << QStringLiteral("--jobs");
        QTest::newRow("negative retries")
            << QByteArray("COM1\t0\n") << QStringList{"--retries", "-1"}
            << QStringLiteral("--retries");
    }
    void usageErrorsReadNothing() {
        QFETCH(QByteArray, listText);
        QFETCH(QStringList, options);
        QFETCH(QString, message);
        QTemporaryDir root;
        const QString list = root.filePath("list.tsv");
        writeFile(list, listText);
        const CliRun run =
            runCli(QStringList{"collect", list, "--data-dir", root.filePath("data")} + options);
        // Exit code 2, with the first stderr line naming the fault, and the data folder is never
        // created.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(lines(run.err).value(0).contains(message), qPrintable(run.err));
        QVERIFY(!QFile::exists(root.filePath("data")));
    }

    // `states` are the earlier report's words for lines 2..5 of the list, "" for a line it
    // does not name: a line a run before it read, which that report went on from.
    void resumeReadsWhatTheReportLeft_data() {
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("linesRun");
        QTest::newRow("stopped run") << QStringList{"прочитано", "прервано", "пропущено", "ошибка"}
                                     << QStringList{"3", "4", "5"};
        QTest::newRow("report of a resumed run")
            << QStringList{"", "прочитано", "ошибка", ""} << QStringList{"4"};
        QTest::newRow("all read") << QStringList{"прочитано", "прочитано", "прочитано", "прочитано"}
                                  << QStringList{};
    }
    void resumeReadsWhatTheReportLeft() {
        QFETCH(QStringList, states);
        QFETCH(QStringList, linesRun);
        QTemporaryDir root;
        const QString listPath = root.filePath("round.tsv");
        writeFile(listPath, "# обход\nCOM1\t0\t101\nCOM2\t0\t102\nCOM3\t0\t103\nCOM4\t0\t104\n");
        const CollectRunListChoice whole = readCollectRunList(listPath);
        QVERIFY2(whole.ok(), qPrintable(whole.error));
        std::vector<CollectRow> earlierRows;
        for (int i = 0; i < 4; ++i) {
            if (states[i].isEmpty())
                continue;
            // An earlier row carries only a state, a block count of 40 plus its index and one
            // attempt. Lines with no state are left out of that report.
            CollectRow row{whole.list.lines[std::size_t(i)], {}};
            // The state is the one whose report word from collectStateText matches the row's word.
            for (CollectState state : {CollectState::Waiting, CollectState::Read,
                                       CollectState::Failed, CollectState::Interrupted}) {
                if (collectStateText(state) == states[i])
                    row.outcome.state = state;
            }
            row.outcome.blocks = 40 + i;
            row.outcome.attempts = 1;
            earlierRows.push_back(row);
        }
        const QString earlier = root.filePath("earlier.tsv");
        writeFile(earlier, collectReportTsv(listPath, whole.list.sha256(), earlierRows));

        // The list comes from the earlier report, which must still match the list file's SHA-256.
        const CollectRunListChoice chosen = resumeCollectRunList(readCollectReport(earlier));
        QVERIFY2(chosen.ok(), qPrintable(chosen.error));
        const QString data = root.filePath("data");
        const QString report = root.filePath("resumed.tsv");
        CollectRun run(chosen.list, {4, 0, 0, data}, {report, {}}, fourMeters());
        runToEnd(run);

        QStringList numbers;
        for (const CollectRow& row : run.rows()) {
            numbers << QString::number(row.line.lineNumber);
            QCOMPARE(row.outcome.state, CollectState::Read);
        }
        // Only the lines left unread run, in list order.
        QCOMPARE(numbers, linesRun);
        QCOMPARE(dataFiles(data).size(), linesRun.size());
        // Every line of the list now stands as read; those read before as their report said.
        for (int i = 0; i < 4; ++i) {
            // listOutcome takes an index into the whole list. Lines carried over keep the earlier
            // report's block count, and a line the report left out shows 0 blocks.
            const CollectOutcome& outcome = run.listOutcome(i);
            QCOMPARE(outcome.state, CollectState::Read);
            if (!linesRun.contains(QString::number(i + 2)))
                QCOMPARE(outcome.blocks, states[i].isEmpty() ? 0 : 40 + i);
        }
        // The new report names the same list, so that a resume from it has nothing left.
        const CollectResume after = readCollectReport(report);
        QVERIFY2(after.error.isEmpty(), qPrintable(after.error));
        QCOMPARE(after.listPath, listPath);
        QCOMPARE(after.listSha256, whole.list.sha256());
        QVERIFY(after.linesToRun.empty());
        // The new report has rows only for the lines this run read.
        QCOMPARE(reportRows(report).size(), linesRun.size());
    }

    // Each report is written whatever became of the other, and a failure names its file.
    void reportsAreWrittenEachOnItsOwn_data() {
        QTest::addColumn<bool>("tsvWritable");
        QTest::addColumn<bool>("htmlWritable");
        QTest::newRow("both") << true << true;
        QTest::newRow("no folder for the TSV") << false << true;
        QTest::newRow("no folder for the page") << true << false;
    }
    void reportsAreWrittenEachOnItsOwn() {
        QFETCH(bool, tsvWritable);
        QFETCH(bool, htmlWritable);
        QTemporaryDir root;
        const QString listPath = root.filePath("one.tsv");
        writeFile(listPath, "COM2\t0\n");
        // An unwritable place is one inside a folder that does not exist.
        const auto place = [&root](bool writable, const QString& name) {
            return root.filePath(writable ? name : QStringLiteral("missing/") + name);
        };
        const CollectRun::ReportPaths paths{place(tsvWritable, "r.tsv"),
                                            place(htmlWritable, "r.html")};
        CollectRun run(readCollectRunList(listPath).list, {4, 0, 0, root.filePath("data")}, paths,
                       fourMeters());
        runToEnd(run);
        QVERIFY(run.allRead());
        const std::vector<CollectRun::WrittenReport>& written = run.writtenReports();
        // Both reports are attempted, TSV first and then HTML, each with its own result.
        QCOMPARE(int(written.size()), 2);
        QCOMPARE(written[0].path, paths.tsv);
        QCOMPARE(written[1].path, paths.html);
        QCOMPARE(written[0].result.ok(), tsvWritable);
        QCOMPARE(written[1].result.ok(), htmlWritable);
        QCOMPARE(QFile::exists(paths.tsv), tsvWritable);
        QCOMPARE(QFile::exists(paths.html), htmlWritable);
        for (const CollectRun::WrittenReport& report : written)
            QCOMPARE(statusCause(report.result).isEmpty(), report.result.ok());
        if (htmlWritable)
            QVERIFY(readFile(paths.html).contains(run.summary().toUtf8()));
    }

    // The slow meter's port is a link, so that the resume can find a fast meter there.
    void interruptThenResumeReadsWhatRemained() {
        QTemporaryDir root;
        const QString data = root.filePath("data");
        SimProcess fast({"--days", "3", "--number", "11"});
        // The second meter is given 400 days to send against the first meter's three.
        SimProcess slow({"--line-rate", "--days", "400", "--number", "22"});
        const QString slowPort = root.filePath("meter22");
        QVERIFY(QFile::link(slow.path(), slowPort));
        const QString list = root.filePath("list.tsv");
        writeFile(list, QStringLiteral("%1\t0\t11\n%2\t0\t22\n# later\n%2\t5\t22\tкрыша\n")
                            .arg(fast.path(), slowPort)
                            .toUtf8());
        const QString report = root.filePath("stopped.tsv");
        const std::unique_ptr<QProcess> cli = startCliProcess(
            {"collect", list, "--retry-wait", "0", "--data-dir", data, "--report", report},
            QStringLiteral("/nonexistent/com1"));
        QString err;
        QTRY_VERIFY_WITH_TIMEOUT(
            (err += QString::fromUtf8(cli->readAllStandardError()), err.contains("строка 1 ")),
            120000);
        ::kill(pid_t(cli->processId()), SIGINT);
        QVERIFY(cli->waitForFinished(120000));
        // SIGINT ends the run with 130, the usual 128 plus the signal's number 2.
        QCOMPARE(cli->exitCode(), 130);
        QList<QStringList> rows = reportRows(report);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0][4], QStringLiteral("прочитано"));
        QCOMPARE(rows[1][4], QStringLiteral("прервано"));
        QCOMPARE(rows[2][4], QStringLiteral("пропущено"));
        QCOMPARE(rows[2][7], QStringLiteral("0"));
        const QStringList before = dataFiles(data);

        SimProcess fastAgain({"--days", "3", "--hours", "30", "--number", "22"});
        // The link now leads to a meter with the same number 22 that also has hourly records, so
        // both remaining lines can be read.
        QVERIFY(QFile::remove(slowPort));
        QVERIFY(QFile::link(fastAgain.path(), slowPort));
        const QString resumed = root.filePath("resumed.tsv");
        // The resume takes its list from the report, so no list is given.
        const CliRun run = runCli({"collect", "--resume", report, "--retry-wait", "0", "--data-dir",
                                   data, "--report", resumed});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        rows = reportRows(resumed);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][0], QStringLiteral("2"));
        QCOMPARE(rows[1][0], QStringLiteral("4"));
        QCOMPARE(rows[1][11], QStringLiteral("крыша"));
        QCOMPARE(dataFiles(data).size(), before.size() + 2);

        // Appending a line changes the list's bytes, so they no longer match the hash the report
        // holds.
        QFile grown(list);
        QVERIFY(grown.open(QIODevice::Append));
        grown.write("COM3\t0\n");
        grown.close();
        const CliRun refused = runCli({"collect", "--resume", report, "--data-dir", data,
                                       "--report", root.filePath("never.tsv")});
        // The resume is refused as a usage error before any meter is read or any report is
        // written.
        QCOMPARE(refused.exitCode, 2);
        QCOMPARE(lines(refused.err).value(0),
                 QStringLiteral("Список изменился после прерванного опроса"));
        QVERIFY(!QFile::exists(root.filePath("never.tsv")));
    }
};

QTEST_GUILESS_MAIN(CollectTest)
#include "test_collect.moc"
