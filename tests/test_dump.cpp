/*
 * Checks the hex text of a dump and the command-line dump against simulated meters. dumpTextLines
 * turns DumpBytes into two titled tables of 64 bytes each. The command-line tests start SimProcess
 * meters that have faults and check the exit code, standard output and error text of each run.
 */
#include <signal.h>

#include <QTest>

#include "dump/dump_text.h"
#include "support/sim_process.h"

using namespace kelvo;
using namespace kelvo::test;

class DumpTest : public QObject {
    Q_OBJECT
private slots:
    void textOfUnreadBlocks() {
        const QStringList lines = dumpTextLines(DumpBytes{});
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], QStringLiteral("Flash #0"));
        QCOMPARE(lines[1], QStringLiteral("     00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
        QCOMPARE(lines[2], QStringLiteral("0000 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
        QCOMPARE(lines[5].left(5), QStringLiteral("0030 "));
        QCOMPARE(lines[6], QStringLiteral("Flash #1"));
    }

    void dailyBlockShowsUnderFlash1() {
        DumpBytes bytes{};
        bytes[0] = 0x12;
        bytes[1] = 0x34;
        bytes[63] = 0xAB;
        bytes[64 + 16] = 0xFE;
        const QStringList lines = dumpTextLines(bytes);
        QCOMPARE(lines[8], QStringLiteral("0000 12 34 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
        QCOMPARE(lines[11], QStringLiteral("0030 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 AB"));
        QCOMPARE(lines[3], QStringLiteral("0010 FE 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    }

    void cliDumpThroughFaultyLine() {
        // The line corrupts every fourth echo and one reply, and the dump must still finish with
        // exit 0 and all twelve lines.
        SimProcess sim(
            {"--variant", "R2K", "--number", "1234", "--bad-echo-every", "4", "--corrupt-once"});
        QVERIFY(!sim.path().isEmpty());
        const CliRun run = runCli({"dump", "--port", "COM1"}, sim.path());
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], QStringLiteral("Flash #0"));
        // Number 1234 (04 D2) and the R2K code at 0x3C..0x3E of the header block.
        QVERIFY2(lines[5].endsWith(QStringLiteral("04 D2 AA 00")), qPrintable(lines[5]));
        QCOMPARE(lines[6], QStringLiteral("Flash #1"));
        // The daily pointer: 60 records after block 0.
        QVERIFY2(lines[8].startsWith(QStringLiteral("0000 00 00 07 C0")), qPrintable(lines[8]));
    }

    // Each failure against a meter of its own, all at once: the dead line's tries take the
    // time, and side by side they take it once.
    void cliDumpFailures() {
        // Line faults end with exit code 1 and wrong command lines with 2. message is a part that
        // standard error must contain, and standard output must stay empty.
        struct Case {
            const char* name;
            QStringList simArguments;
            QStringList cliArguments;
            int exitCode;
            QString message;
        };
        const std::vector<Case> cases{
            {"dead line",
             {"--garbled-after-block", "0"},
             {"dump", "--port", "COM1"},
             1,
             "Проверьте надежность соединения"},
            {"missing port", {}, {"dump", "--port", "COM2"}, 1, "Аппаратная ошибка!"},
            {"no port", {}, {"dump"}, 2, "--port"},
            {"unknown option", {}, {"dump", "--port", "COM1", "--kind", "1"}, 2, "--kind"},
            {"extra word", {}, {"dump", "--port", "COM1", "x"}, 2, "x"},
            {"no command", {}, {}, 2, "команда"},
        };
        // Each SimProcess stays alive in meters until every run has finished, and runs come back
        // in the order of the calls, so runs[i] belongs to cases[i].
        std::vector<std::unique_ptr<SimProcess>> meters;
        std::vector<CliCall> calls;
        for (const Case& c : cases) {
            meters.push_back(std::make_unique<SimProcess>(c.simArguments));
            calls.push_back({c.cliArguments, meters.back()->path()});
        }
        const std::vector<CliRun> runs = runClisAtOnce(calls);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const QString what =
                QString::fromUtf8(cases[i].name) + QStringLiteral(": ") + runs[i].err;
            QVERIFY2(runs[i].exitCode == cases[i].exitCode, qPrintable(what));
            QVERIFY2(runs[i].out.isEmpty(), qPrintable(what));
            QVERIFY2(runs[i].err.contains(cases[i].message), qPrintable(what));
        }
    }

    void interruptedDumpExits130() {
        // The silent meter never answers, so the command waits on the line until it is
        // interrupted.
        SimProcess sim({"--silent"});
        QProcess cli;
        cli.setProcessEnvironment(cliEnvironment(sim.path()));
        cli.start(qEnvironmentVariable("KELVO_CLI"), {"dump", "--port", "COM1"});
        QVERIFY(cli.waitForStarted(30000));
        cli.setReadChannel(QProcess::StandardError);
        // Once it has said it is reading, it is waiting on the silent line.
        QVERIFY(cli.waitForReadyRead(30000));
        ::kill(pid_t(cli.processId()), SIGINT);
        QVERIFY(cli.waitForFinished(60000));
        // A normal exit with code 130, the shell's 128 + 2 for SIGINT, shows the program handles
        // the signal and ends on its own instead of being killed, with no partial dump on standard
        // output.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 130);
        QVERIFY(cli.readAllStandardOutput().isEmpty());
    }
};

QTEST_GUILESS_MAIN(DumpTest)
#include "test_dump.moc"
