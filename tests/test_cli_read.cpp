/*
 * Runs the command-line program as a separate process against simulated meters and checks its read
 * and current commands: exit codes, the tab-separated lines on stdout, the messages on stderr,
 * usage mistakes, line and port failures, and the port settings. Most cases start SimProcess
 * meters and pass their paths to runCli or runClisAtOnce, which return each run's exit code,
 * stdout and stderr. runClisAtOnce runs several calls so that their waits on the meters overlap.
 * saveInterval stores a daily interval archive through an in-process MeterLink, so a later
 * --since-last read has saved days to join. Cases that need their own environment or a signal
 * start the program from KELVO_CLI with a QProcess.
 */
#include <signal.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "keeping/keep_reading.h"
#include "link/meter_link.h"
#include "link/open_port.h"
#include "protocol/archive_kind.h"
#include "protocol/archive_request.h"
#include "protocol/meter_line.h"
#include "protocol/variant.h"
#include "sim/simulated_backend.h"
#include "storage/data_file_io.h"
#include "support/meter_images.h"
#include "support/sim_process.h"

using namespace kelvo::test;

namespace {

// The line that every read prints first: 14 tab-separated names. This is why each record line must
// split into 14 fields, why field 2 is heat1, field 4 is temp1 and field 13 is batteryVolts.
const QString kColumns = QStringLiteral(
    "dateText\tstatusByte\theat1\theat2\ttemp1\ttemp2\ttemp3\ttemp4\tvolume1\tvolume2\tvolume3\t"
    "volume4\tambientTemp\tbatteryVolts");

// What `read --kind 2 --from FROM --to TO --today 12.12.2026 --save --data-dir FOLDER` saves
// of the meter "--today 12.12.2026 --days 40", read and kept in the process.
bool saveInterval(const QString& folder, const QDate& from, const QDate& to) {
    using namespace kelvo;
    // The same date that the CLI cases pass as --today. Meter number 1234 is the number that the
    // nothing-saved message in sinceLastJoinsTheSavedRead names.
    const QDate today(2026, 12, 12);
    MeterLink link(std::make_unique<SimulatedBackend>(std::make_shared<SimulatedMeter>(
        meterImages(Variant::R1K, today, 40, 240, 1234), FaultPlan{})));
    ArchiveRequest request;
    request.kind = kDailyInterval;
    request.today = today;
    request.from = from;
    request.to = to;
    // The port must be open before runArchiveRequest. It stays in scope through both the read and
    // the keep; if it fails to open, nothing is read or saved.
    const OpenPort port(link, testPort(QStringLiteral("COM1")), kMeterLine);
    if (!port.status().ok())
        return false;
    // Returns false if either the read or keepReading fails. The caller's QVERIFY then stops
    // before any CLI run, which would otherwise see no saved days.
    const ArchiveReading reading = runArchiveRequest(link, request, {});
    return reading.status.ok() &&
           keepReading({DataFolder(folder)}, {reading.header, reading.records, kDailyInterval,
                                              &reading.rawBlocks, ReadSource::Port})
               .status()
               .ok();
}

} // namespace

class CliReadTest : public QObject {
    Q_OBJECT
private slots:
    // Every kind of read, each against a meter of its own and all at once: they wait on the
    // meter, so side by side they take the time of one.
    void readKinds() {
        // One read case: the CLI arguments before --port, and the records expected back.
        struct Case {
            const char* name;
            QStringList arguments;
            QStringList firstFields; // date and hour of each record, in order
        };
        // The meters have 5 days and 3 hours ending on 12.12.2026. So kind 0 gives 08.12 to 12.12,
        // kind 5 gives hours 9, 10 and 11, kind 2 with only --from gives that single day, and kind
        // 4 gives no records at all.
        const std::vector<Case> cases{
            {"all daily",
             {"read", "--kind", "0"},
             {"08.12.2026 0", "09.12.2026 0", "10.12.2026 0", "11.12.2026 0", "12.12.2026 0"}},
            // Three days into the month by --today: the three newest slots below the pointer.
            {"current month on the 3rd",
             {"read", "--kind", "1", "--today", "03.12.2026"},
             {"10.12.2026 0", "11.12.2026 0", "12.12.2026 0"}},
            {"interval",
             {"read", "--kind", "2", "--from", "10.12.2026", "--to", "11.12.2026", "--today",
              "12.12.2026"},
             {"10.12.2026 0", "11.12.2026 0"}},
            {"interval, one day",
             {"read", "--kind", "2", "--from", "12.12.2026", "--today", "12.12.2026"},
             {"12.12.2026 0"}},
            {"all hourly",
             {"read", "--kind", "5"},
             {"12.12.2026 9", "12.12.2026 10", "12.12.2026 11"}},
            {"header only", {"read", "--kind", "4"}, {}},
        };
        std::vector<std::unique_ptr<SimProcess>> meters;
        std::vector<CliCall> calls;
        for (const Case& c : cases) {
            // Every meter misechoes every 6th exchange and corrupts one answer. Getting the exact
            // expected records back shows the CLI rides through both faults.
            meters.push_back(std::make_unique<SimProcess>(
                QStringList{"--today", "12.12.2026", "--days", "5", "--hours", "3",
                            "--bad-echo-every", "6", "--corrupt-once"}));
            // --port COM1 is appended to each case, and the meter's path is the device that COM1
            // leads to for that call.
            calls.push_back({c.arguments + QStringList{"--port", "COM1"}, meters.back()->path()});
        }
        // The runs come back in the order of the calls, so runs[i] belongs to cases[i].
        const std::vector<CliRun> runs = runClisAtOnce(calls);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const char* name = cases[i].name;
            QVERIFY2(runs[i].exitCode == 0, name);
            QStringList out = lines(runs[i].out);
            // The column line comes first even for the header-only kind, which then prints nothing
            // else.
            QVERIFY2(out.value(0) == kColumns, name);
            out.removeFirst();
            QStringList keys;
            for (const QString& line : out) {
                const QStringList fields = line.split(QLatin1Char('\t'));
                QVERIFY2(fields.size() == 14, name);
                // The key is the first two fields joined by a space, for example "12.12.2026 9"
                // for the first hourly record.
                keys << fields[0] + QLatin1Char(' ') + fields[1];
                // Every record must carry a positive heat1.
                QVERIFY2(fields[2].toDouble() > 0, name);
            }
            // On a mismatch, the message names the case and lists the keys actually read.
            QVERIFY2(keys == cases[i].firstFields, qPrintable(name + (": " + keys.join(", "))));
        }
    }

    void floatsAsStored() {
        SimProcess sim({"--today", "12.12.2026", "--days", "1", "--variant", "R2K"});
        const CliRun run = runCli({"read", "--kind", "0", "--port", "COM1"}, sim.path());
        const QStringList fields = lines(run.out).value(1).split(QLatin1Char('\t'));
        // The battery byte 168 times 0.0214647888 as a 32-bit float, to nine digits.
        QCOMPARE(fields.value(13), QStringLiteral("3.60608459"));
        // temp1 must be printed with a decimal point, never a comma.
        QVERIFY(!fields.value(4).contains(QLatin1Char(',')));
    }

    // Both variants must print the same header names.
    void current_data() {
        QTest::addColumn<QString>("variant");
        QTest::newRow("R1K") << "R1K";
        QTest::newRow("R3K") << "R3K";
    }
    void current() {
        QFETCH(QString, variant);
        // The meter number and sensor flags given here are read back below.
        SimProcess sim({"--variant", variant, "--number", "4242", "--sensor-flags", "3"});
        const CliRun run = runCli({"current", "--port", "COM1"}, sim.path());
        QCOMPARE(run.exitCode, 0);
        QStringList names;
        QMap<QString, QString> values;
        for (const QString& line : lines(run.out)) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            QCOMPARE(parts.size(), 2);
            names << parts[0];
            values.insert(parts[0], parts[1]);
        }
        // Each line is one name and value, and the names come in the order of kHeaderFieldNames.
        QCOMPARE(names, kHeaderFieldNames);
        QCOMPARE(values["meterNumber"], QStringLiteral("4242"));
        QCOMPARE(values["variantCode"], variant);
        // pulseWeight4 must equal pulseWeight3 for both variants.
        QCOMPARE(values["pulseWeight4"], values["pulseWeight3"]);
        QCOMPARE(values["sensorFlags"], QStringLiteral("3"));
        // readTime must parse as day.month.year with a 24-hour time.
        QVERIFY(QDateTime::fromString(values["readTime"], QStringLiteral("dd.MM.yyyy H:mm:ss"))
                    .isValid());
    }

    // Each row is a usage mistake that the program must reject.
    void usage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("read without port") << QStringList{"read", "--kind", "0"};
        QTest::newRow("current without port") << QStringList{"current"};
        QTest::newRow("read without kind") << QStringList{"read", "--port", "COM1"};
        QTest::newRow("card kind") << QStringList{"read", "--kind", "7", "--port", "COM1"};
        QTest::newRow("kind out of range") << QStringList{"read", "--kind", "9", "--port", "COM1"};
        QTest::newRow("interval without from")
            << QStringList{"read", "--kind", "2", "--port", "COM1"};
        QTest::newRow("from with another kind")
            << QStringList{"read", "--kind", "0", "--from", "01.12.2026", "--port", "COM1"};
        // 31 November does not exist.
        QTest::newRow("bad date") << QStringList{"read",       "--kind", "2",   "--from",
                                                 "31.11.2026", "--port", "COM1"};
        QTest::newRow("since-last with a kind")
            << QStringList{"read", "--since-last", "--kind", "0", "--port", "COM1"};
        QTest::newRow("since-last with an interval")
            << QStringList{"read", "--since-last", "--from", "01.12.2026", "--port", "COM1"};
        // --data-dir only has a use when the read saves or joins.
        QTest::newRow("data folder of a read that neither saves nor joins")
            << QStringList{"read", "--kind", "0", "--data-dir", "/tmp", "--port", "COM1"};
        QTest::newRow("unknown command") << QStringList{"fetch", "--port", "COM1"};
    }
    void usage() {
        QFETCH(QStringList, arguments);
        const CliRun run = runCli(arguments);
        // A usage mistake exits 2, writes no output and explains itself on stderr.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
    }

    // With nothing saved the whole memory is read; a later read joins the saved days to the
    // new ones. Either way the output is what `read --kind 0` prints of a memory that holds
    // every saved day, and --save adds a kind 0 file beside the older one. The three reads
    // wait on meters of their own, side by side; the older file is saved in the process.
    void sinceLastJoinsTheSavedRead() {
        // The same meter image goes to each of the three reads.
        const QStringList meter{"--today", "12.12.2026", "--days", "40"};
        QTemporaryDir data;
        QTemporaryDir empty;
        // Saves 01.11 to 05.12 into data; empty stays without any saved archive.
        QVERIFY(saveInterval(data.path(), QDate(2026, 11, 1), QDate(2026, 12, 5)));
        const QStringList sinceLast{"read", "--since-last", "--today", "12.12.2026"};
        SimProcess wholeMeter(meter);
        SimProcess nothingSavedMeter(meter);
        SimProcess joinedMeter(meter);
        const std::vector<CliRun> runs = runClisAtOnce(
            {{{"read", "--kind", "0", "--port", "COM1"}, wholeMeter.path()},
             {sinceLast + QStringList{"--data-dir", empty.path(), "--port", "COM1"},
              nothingSavedMeter.path()},
             {sinceLast + QStringList{"--save", "--data-dir", data.path(), "--port", "COM1"},
              joinedMeter.path()}});
        const CliRun& whole = runs[0];
        QCOMPARE(whole.exitCode, 0);

        const CliRun& nothingSaved = runs[1];
        QCOMPARE(nothingSaved.exitCode, 0);
        // With nothing saved, --since-last prints exactly what a whole kind 0 read prints.
        QCOMPARE(nothingSaved.out, whole.out);
        QVERIFY2(lines(nothingSaved.err)
                     .contains("Сохраненных суточных архивов прибора 1234 нет: читается весь "
                               "архив."),
                 qPrintable(nothingSaved.err));

        const CliRun& joined = runs[2];
        QVERIFY2(joined.exitCode == 0, qPrintable(joined.err));
        QCOMPARE(joined.out, whole.out);
        // The joined read says neither that nothing was saved nor that anything differs.
        QVERIFY2(!joined.err.contains("Сохраненн") && !joined.err.contains("отличается"),
                 qPrintable(joined.err));
        const QStringList files = QDir(data.path()).entryList({"*.kvd"}, QDir::Files, QDir::Name);
        // Two files: the one from saveInterval and the one this --save wrote.
        QCOMPARE(files.size(), 2);
        // The new file's path is the first stderr line that mentions .kvd.
        const QString newFile = lines(joined.err).filter(".kvd").value(0);
        QVERIFY(files.contains(QFileInfo(newFile).fileName()));
        const kelvo::Result<kelvo::MeterHeader> header = kelvo::loadArchiveHeader(newFile);
        QVERIFY(header.ok());
        QCOMPARE(int(header.value.archiveKind), 0);
        // Showing the new file prints the same records as the whole read.
        QCOMPARE(runCli({"show", newFile}).out, whole.out);
    }

    void lineFailureKeepsTheColumnLine() {
        // This meter garbles the line after its fourth block, while garbled fails from the first
        // block on.
        SimProcess sim({"--days", "40", "--garbled-after-block", "4"});
        SimProcess garbled({"--garbled-after-block", "0"});
        // The three wait out their failing lines side by side.
        const std::vector<CliRun> runs =
            runClisAtOnce({{{"read", "--kind", "0", "--port", "COM1"}, sim.path()},
                           {{"current", "--port", "COM1"}, garbled.path()},
                           {{"current", "--port", "COM2"}, sim.path()}});
        const CliRun& run = runs[0];
        // A line failure exits 1, and the column line is still printed before the records that
        // came.
        QCOMPARE(run.exitCode, 1);
        QStringList out = lines(run.out);
        QCOMPARE(out.takeFirst(), kColumns);
        QCOMPARE(out.size(), 4); // the two whole blocks after the header
        QVERIFY(run.err.contains(QStringLiteral("Проверьте надежность соединения")));

        const CliRun& dead = runs[1];
        // When current gets no answer, it prints nothing on stdout.
        QCOMPARE(dead.exitCode, 1);
        QVERIFY(dead.out.isEmpty());
        QVERIFY(dead.err.contains(QStringLiteral("Проверьте надежность соединения")));

        // A port that does not open says so, and only so.
        const CliRun& missing = runs[2];
        // Only COM1 leads to the meter, so COM2 fails to open.
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(missing.err.contains(QStringLiteral("Аппаратная ошибка!")));
        QVERIFY(!missing.err.contains(QStringLiteral("Проверьте надежность")));
    }

    // A device the user chose for a port in the windows' settings serves the command line too;
    // KELVO_PORTS, when set, still wins.
    void portChosenInTheSettingsIsUsed() {
        SimProcess sim({"--number", "4242"});
        QTemporaryDir config;
        // Settings are read from XDG_CONFIG_HOME/KELVO/kelvo-archive.conf. Its [ports] section
        // leads COM3 to the simulator.
        QDir(config.path()).mkpath("KELVO");
        QFile settings(config.filePath("KELVO/kelvo-archive.conf"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[ports]\nCOM3=\"" + sim.path().toUtf8() + "\"\n");
        settings.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With KELVO_PORTS gone, the settings are the only thing mapping COM3.
        env.remove(QStringLiteral("KELVO_PORTS"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        QProcess cli;
        cli.setProcessEnvironment(env);
        cli.start(qEnvironmentVariable("KELVO_CLI"), {"current", "--port", "COM3"});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        QVERIFY(cli.readAllStandardOutput().contains("meterNumber\t4242"));

        // Now KELVO_PORTS maps COM3 to a path that does not exist. Exit 1 shows that it overrides
        // the settings.
        env.insert(QStringLiteral("KELVO_PORTS"), QStringLiteral("COM3=/nonexistent/com3"));
        cli.setProcessEnvironment(env);
        cli.start(qEnvironmentVariable("KELVO_CLI"), {"current", "--port", "COM3"});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 1);
    }

    void interruptedReadExits130() {
        // A silent meter never answers, so the read waits until it is interrupted.
        SimProcess sim({"--silent"});
        QProcess cli;
        cli.setProcessEnvironment(cliEnvironment(sim.path()));
        cli.start(qEnvironmentVariable("KELVO_CLI"), {"read", "--kind", "5", "--port", "COM1"});
        // The column line comes before the meter is asked anything.
        QVERIFY(cli.waitForReadyRead(30000));
        QCOMPARE(cli.readLine().trimmed(), kColumns.toUtf8());
        ::kill(pid_t(cli.processId()), SIGTERM);
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 130);
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(CliReadTest)
#include "test_cli_read.moc"
