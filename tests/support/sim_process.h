#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include <QProcess>
#include <QStringList>
#include <QTest>

#include "port_mapping.h"

namespace kelvo::test {

// The names of the header lines that `current` and `show --header` print, in their order.
inline const QStringList kHeaderFieldNames{
    "meterNumber",  "variantCode",  "operatingHours", "heat1",       "heat2",        "temp1",
    "temp2",        "temp3",        "volume1",        "volume2",     "volume3",      "volume4",
    "mass1",        "mass2",        "mass3",          "ambientTemp", "batteryVolts", "pulseWeight1",
    "pulseWeight2", "pulseWeight3", "pulseWeight4",   "sensorFlags", "readTime"};

// kelvo-meter-sim started on a pseudo-terminal for the length of a test.
class SimProcess {
public:
    explicit SimProcess(const QStringList& arguments) {
        process_.start(qEnvironmentVariable("KELVO_METER_SIM"), arguments);
        if (process_.waitForStarted(30000) && process_.waitForReadyRead(30000))
            path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~SimProcess() {
        process_.terminate();
        if (!process_.waitForFinished(30000))
            process_.kill();
    }
    // The pseudo-terminal's path, or the URL a listening simulator serves.
    QString path() const { return path_; }
    // Ends the simulator as Ctrl+C would and gives all it wrote on stderr (a listening one tells
    // each connection it accepted).
    QString stop() {
        process_.terminate();
        process_.waitForFinished(30000);
        return QString::fromUtf8(process_.readAllStandardError());
    }
    // Ends the simulator at once, as a pulled plug or a crashed converter would.
    void kill() {
        process_.kill();
        process_.waitForFinished(30000);
    }

private:
    QProcess process_;
    QString path_;
};

// The result of one run of kelvo-cli.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The non-empty lines of a command's output.
inline QStringList lines(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Variables a test gives every kelvo-cli it starts from now on, over the tests' world (the
// database server it runs); the test's own process never reads them.
inline QProcessEnvironment& cliEnvironmentExtras() {
    static QProcessEnvironment extras;
    return extras;
}

inline QProcessEnvironment cliEnvironment(const QString& com1) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(cliEnvironmentExtras());
    env.insert(QStringLiteral("KELVO_PORTS"), portsWithCom1(com1));
    // Nor a real parallel port: a test that wants a card names its folder with --reader.
    env.insert(QStringLiteral("KELVO_CARD"), QStringLiteral("/nonexistent/kelvo-card"));
    return env;
}

// A kelvo-cli process started with COM1 led to `com1`.
inline std::unique_ptr<QProcess> startCliProcess(const QStringList& arguments, const QString& com1,
                                                 const QString& workingDirectory = QString()) {
    auto cli = std::make_unique<QProcess>();
    cli->setProcessEnvironment(cliEnvironment(com1));
    if (!workingDirectory.isEmpty())
        cli->setWorkingDirectory(workingDirectory);
    cli->start(qEnvironmentVariable("KELVO_CLI"), arguments);
    return cli;
}

// What a finished kelvo-cli process gave; an exit code of -1 when it crashed or never ended.
inline CliRun cliRunOf(QProcess& cli) {
    CliRun run;
    if (cli.state() != QProcess::NotRunning || cli.error() == QProcess::FailedToStart)
        return run;
    run.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    run.err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

inline CliRun runCli(const QStringList& arguments,
                     const QString& com1 = QStringLiteral("/nonexistent/com1"),
                     const QString& workingDirectory = QString()) {
    const std::unique_ptr<QProcess> cli = startCliProcess(arguments, com1, workingDirectory);
    cli->waitForFinished(300000);
    return cliRunOf(*cli);
}

// One kelvo-cli run of several that go on at the same time.
struct CliCall {
    QStringList arguments;
    QString com1 = QStringLiteral("/nonexistent/com1");
    QString workingDirectory = QString();
};

// Runs every call at once and gives their results in the same order. Reads against a meter
// spend their time waiting on the meter's pace, so side by side they take no longer than
// the slowest of them. The event loop serves every process's output while they run.
inline std::vector<CliRun> runClisAtOnce(const std::vector<CliCall>& calls) {
    std::vector<std::unique_ptr<QProcess>> clis;
    for (const CliCall& call : calls)
        clis.push_back(startCliProcess(call.arguments, call.com1, call.workingDirectory));
    // A process still running when the limit runs out gives an exit code of -1 below.
    (void)QTest::qWaitFor(
        [&] {
            return std::all_of(clis.begin(), clis.end(), [](const auto& cli) {
                return cli->state() == QProcess::NotRunning;
            });
        },
        300000);
    std::vector<CliRun> runs;
    for (const auto& cli : clis)
        runs.push_back(cliRunOf(*cli));
    return runs;
}

} // namespace kelvo::test
