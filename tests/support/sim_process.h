#pragma once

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
    QString path() const { return path_; }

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

inline QProcessEnvironment cliEnvironment(const QString& com1) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVO_PORTS"), portsWithCom1(com1));
    // Nor a real parallel port: a test that wants a card names its folder with --reader.
    env.insert(QStringLiteral("KELVO_CARD"), QStringLiteral("/nonexistent/kelvo-card"));
    return env;
}

inline CliRun runCli(const QStringList& arguments,
                     const QString& com1 = QStringLiteral("/nonexistent/com1"),
                     const QString& workingDirectory = QString()) {
    QProcess cli;
    cli.setProcessEnvironment(cliEnvironment(com1));
    if (!workingDirectory.isEmpty())
        cli.setWorkingDirectory(workingDirectory);
    cli.start(qEnvironmentVariable("KELVO_CLI"), arguments);
    CliRun run;
    if (!cli.waitForFinished(300000))
        return run;
    run.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    run.err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

} // namespace kelvo::test
