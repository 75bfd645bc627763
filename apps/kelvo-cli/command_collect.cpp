// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-cli collect: many meters in one run, with a report of how each went.
#include <cstdio>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include "cli_database.h"
#include "cli_output.h"
#include "collect/collect_run.h"
#include "collect_progress.h"
#include "commands.h"
#include "messages/status_messages.h"
#include "report_output.h"
#include "storage/data_folder.h"

namespace kelvo::cli {
namespace {

// Upper bounds for --jobs, --retries and --retry-wait, the last in seconds (86400 s is one day).
constexpr int kMostJobs = 32;
constexpr int kMostRetries = 100;
constexpr double kLongestRetryWaitS = 86400;

// The result of parsing the command line, handed over to CollectRun.
struct CollectSetup {
    CollectRunList list;
    CollectRun::Options options;
    CollectRun::ReportPaths reports;
};

// An absent option succeeds and leaves value as it was; bounds are inclusive, and the error
// message repeats them.
bool numberOption(const Arguments& args, const QString& name, double lowest, double highest,
                  double& value, QString& error) {
    if (!args.has(name))
        return true;
    bool ok = false;
    const double given = args.value(name).toDouble(&ok);
    if (!ok || given < lowest || given > highest) {
        error = QStringLiteral("--%1: нужно число от %2 до %3").arg(name).arg(lowest).arg(highest);
        return false;
    }
    value = given;
    return true;
}

// Starts from the current value, so an absent option keeps its default. "2.5" fails as not whole;
// "3.0" is accepted as 3.
bool wholeNumberOption(const Arguments& args, const QString& name, int lowest, int highest,
                       int& value, QString& error) {
    double given = value;
    if (!numberOption(args, name, lowest, highest, given, error))
        return false;
    if (given != double(int(given))) {
        error = QStringLiteral("--%1: нужно целое число").arg(name);
        return false;
    }
    value = int(given);
    return true;
}

// The list to run: the whole of it, or with --resume what its report did not read.
bool chooseList(const Arguments& args, CollectSetup& setup, int& exitCode) {
    CollectRunListChoice chosen;
    if (args.has(QStringLiteral("resume"))) {
        // The report of an earlier run; an error reading it is a usage error.
        const CollectResume earlier = readCollectReport(args.value(QStringLiteral("resume")));
        if (!earlier.error.isEmpty()) {
            exitCode = usageError(QStringLiteral("--resume: %1").arg(earlier.error));
            return false;
        }
        // A list named together with --resume must resolve to the same absolute path as the list
        // the report refers to.
        if (!args.positional.isEmpty() && QFileInfo(args.positional.first()).absoluteFilePath() !=
                                              QFileInfo(earlier.listPath).absoluteFilePath()) {
            exitCode =
                usageError(QStringLiteral("отчет относится к списку %1").arg(earlier.listPath));
            return false;
        }
        chosen = resumeCollectRunList(earlier);
    } else {
        chosen = readCollectRunList(QFileInfo(args.positional.first()).absoluteFilePath());
    }
    // A changed list is printed with its own message through printLine, not through usageError,
    // and still exits with kExitUsage.
    if (chosen.changed) {
        printLine(chosen.error);
        exitCode = kExitUsage;
        return false;
    }
    if (!chosen.ok()) {
        exitCode = usageError(chosen.error);
        return false;
    }
    setup.list = std::move(chosen.list);
    return true;
}

bool parseSetup(const Arguments& args, const Configuration& configuration, CollectSetup& setup,
                int& exitCode) {
    QString error;
    if (!databaseOptionValid(args, configuration.database, error)) {
        exitCode = usageError(error);
        return false;
    }
    // Exactly one list file, or none when --resume supplies it.
    if (args.positional.size() > 1 ||
        (args.positional.isEmpty() && !args.has(QStringLiteral("resume")))) {
        exitCode = args.positional.isEmpty()
                       ? usageError(QStringLiteral("не указан список"))
                       : usageError(QStringLiteral("лишний аргумент %1").arg(args.positional[1]));
        return false;
    }
    setup.options.ports = configuration.ports;
    setup.options.limits = configuration.limits;
    // The default wait comes from the configuration and goes through seconds for the option: 1500
    // ms is 1.5 s, and "--retry-wait 0.25" becomes 250 ms, truncated to whole milliseconds.
    setup.options.retryWaitMs = configuration.limits.retryPauseMs;
    double retryWait = double(setup.options.retryWaitMs) / 1000.0;
    if (!wholeNumberOption(args, QStringLiteral("jobs"), 1, kMostJobs, setup.options.jobs, error) ||
        !wholeNumberOption(args, QStringLiteral("retries"), 0, kMostRetries, setup.options.retries,
                           error) ||
        !numberOption(args, QStringLiteral("retry-wait"), 0, kLongestRetryWaitS, retryWait,
                      error)) {
        exitCode = usageError(error);
        return false;
    }
    setup.options.retryWaitMs = int(retryWait * 1000.0);
    setup.options.dataFolder = resolveDataFolder(args.value(QStringLiteral("data-dir")));
    setup.options.database =
        commandDatabase(args, configuration.database, setup.options.dataFolder);
    // Without --report the TSV report goes into the data folder under a name made from the current
    // time.
    setup.reports.tsv =
        args.has(QStringLiteral("report"))
            ? args.value(QStringLiteral("report"))
            : collectRunFilePath(setup.options.dataFolder, QDateTime::currentDateTime(),
                                 QStringLiteral(".tsv"));
    setup.reports.html = args.value(QStringLiteral("html"));
    // The list is chosen after the options, so setup.list.path is known for the output checks
    // below.
    if (!chooseList(args, setup, exitCode))
        return false;
    // Each check runs only while the previous one passed: the TSV path against the list, then the
    // HTML path against the list, then the two reports against each other.
    exitCode = outputPathError(setup.reports.tsv, setup.list.path, QStringLiteral("report"));
    if (exitCode == kExitOk && args.has(QStringLiteral("html")))
        exitCode = outputPathError(setup.reports.html, setup.list.path, QStringLiteral("html"));
    if (exitCode == kExitOk && args.has(QStringLiteral("html")))
        exitCode = sameOutputsError(setup.reports.tsv, setup.reports.html);
    return exitCode == kExitOk;
}

// Names a written report on stderr, or says why it could not be written; false then.
bool reportWritten(const CollectRun::WrittenReport& report) {
    // The path is named together with the cause of the failure.
    if (!report.result.ok()) {
        printLine(QStringLiteral("Не удалось записать отчет %1: %2")
                      .arg(report.path, statusCause(report.result)));
        return false;
    }
    printLine(QDir::toNativeSeparators(QFileInfo(report.path).absoluteFilePath()));
    return true;
}

} // namespace

int runCollect(const Arguments& args, StopSignals& stop, const Configuration& configuration) {
    CollectSetup setup;
    int exitCode = kExitOk;
    if (!parseSetup(args, configuration, setup, exitCode))
        return exitCode;
    // The data folder must exist before the run writes into it.
    if (const Status made = makeDataFolder(setup.options.dataFolder); !made.ok()) {
        printLine(statusMessage(made).text);
        return kExitFailure;
    }

    CollectRun run(std::move(setup.list), setup.options, setup.reports);
    CollectProgress progress(run);
    // Progress is connected before the run starts, so no change signal is missed.
    QObject::connect(&run, &CollectRun::lineChanged,
                     [&progress](int row) { progress.lineChanged(row); });
    // Queued, so the application quits only once control is back in the event loop.
    QObject::connect(&run, &CollectRun::finished, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    // The start is deferred until QCoreApplication::exec is running the event loop.
    QTimer::singleShot(0, &run, [&run, &stop] {
        run.start();
        // A signal that came before the start stops the run at once.
        stop.setHandler(
            [&run] { QMetaObject::invokeMethod(&run, &CollectRun::stop, Qt::QueuedConnection); });
    });
    QCoreApplication::exec();
    // Dropped once the loop has ended, so a later signal no longer reaches the run.
    stop.setHandler({});
    progress.finish();

    bool written = true;
    // reportWritten comes first in the expression, so every report is named or explained even
    // after an earlier failure.
    for (const CollectRun::WrittenReport& report : run.writtenReports())
        written = reportWritten(report) && written;
    printLine(run.summary());
    // A stop takes precedence over report failures and unread lines.
    if (run.stopRequested())
        return interrupted();
    // Exit 0 only when every report was written and every line was read.
    return written && run.allRead() ? kExitOk : kExitFailure;
}

} // namespace kelvo::cli
