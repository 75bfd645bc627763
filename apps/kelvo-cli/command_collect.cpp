// SPDX-License-Identifier: GPL-3.0-or-later
// kelvo-cli collect: many meters in one run, with a report of how each went.
#include <cstdio>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "cli_database.h"
#include "cli_output.h"
#include "collect/collect_engine.h"
#include "collect_progress.h"
#include "commands.h"
#include "report_output.h"
#include "storage/data_folder.h"
#include "storage/safe_write.h"

namespace kelvo::cli {
namespace {

constexpr int kMostJobs = 32;
constexpr int kMostRetries = 100;
constexpr double kLongestRetryWaitS = 86400;

struct CollectSetup {
    QString listPath;
    QByteArray listBytes;
    std::vector<CollectLine> lines;
    CollectEngine::Options options;
    QString reportPath;
    QString htmlPath;
};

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

// The lines to run: the whole list, or with --resume those its report did not read.
bool chooseLines(const Arguments& args, CollectSetup& setup, int& exitCode) {
    QString error;
    std::set<int> onlyLines;
    const bool resume = args.has(QStringLiteral("resume"));
    if (resume) {
        QByteArray reportBytes;
        if (!readCollectFile(args.value(QStringLiteral("resume")), reportBytes, error)) {
            exitCode = usageError(QStringLiteral("--resume: %1").arg(error));
            return false;
        }
        const CollectResume earlier = parseCollectReport(reportBytes);
        if (!earlier.error.isEmpty()) {
            exitCode = usageError(QStringLiteral("--resume: %1").arg(earlier.error));
            return false;
        }
        if (!args.positional.isEmpty() && QFileInfo(args.positional.first()).absoluteFilePath() !=
                                              QFileInfo(earlier.listPath).absoluteFilePath()) {
            exitCode =
                usageError(QStringLiteral("отчет относится к списку %1").arg(earlier.listPath));
            return false;
        }
        setup.listPath = earlier.listPath;
        if (!readCollectFile(setup.listPath, setup.listBytes, error)) {
            exitCode = usageError(error);
            return false;
        }
        if (listSha256(setup.listBytes) != earlier.listSha256) {
            printLine(QStringLiteral("Список изменился после прерванного опроса"));
            exitCode = kExitUsage;
            return false;
        }
        onlyLines = earlier.linesToRun;
    } else {
        setup.listPath = QFileInfo(args.positional.first()).absoluteFilePath();
        if (!readCollectFile(setup.listPath, setup.listBytes, error)) {
            exitCode = usageError(error);
            return false;
        }
    }
    const CollectList list = parseCollectList(setup.listBytes);
    if (!list.ok()) {
        exitCode = usageError(list.error);
        return false;
    }
    for (const CollectLine& line : list.lines) {
        if (!resume || onlyLines.contains(line.lineNumber))
            setup.lines.push_back(line);
    }
    return true;
}

bool parseSetup(const QStringList& words, CollectSetup& setup, int& exitCode) {
    Arguments args;
    QString error;
    const QList<OptionSpec> options{{QStringLiteral("jobs")},       {QStringLiteral("retries")},
                                    {QStringLiteral("retry-wait")}, {QStringLiteral("report")},
                                    {QStringLiteral("html")},       {QStringLiteral("data-dir")},
                                    {QStringLiteral("resume")},     {kDatabaseOptionName}};
    if (!parseArguments(words, options, args, error) || !databaseOptionValid(args, error)) {
        exitCode = usageError(error);
        return false;
    }
    if (args.positional.size() > 1 ||
        (args.positional.isEmpty() && !args.has(QStringLiteral("resume")))) {
        exitCode = args.positional.isEmpty()
                       ? usageError(QStringLiteral("не указан список"))
                       : usageError(QStringLiteral("лишний аргумент %1").arg(args.positional[1]));
        return false;
    }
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
    setup.options.database = commandDatabase(args, setup.options.dataFolder);
    setup.reportPath = args.has(QStringLiteral("report"))
                           ? args.value(QStringLiteral("report"))
                           : QDir(setup.options.dataFolder)
                                 .filePath(collectReportBaseName(QDateTime::currentDateTime()) +
                                           QStringLiteral(".tsv"));
    setup.htmlPath = args.value(QStringLiteral("html"));
    if (!chooseLines(args, setup, exitCode))
        return false;
    exitCode = outputPathError(setup.reportPath, setup.listPath, QStringLiteral("report"));
    if (exitCode == kExitOk && args.has(QStringLiteral("html")))
        exitCode = outputPathError(setup.htmlPath, setup.listPath, QStringLiteral("html"));
    return exitCode == kExitOk;
}

// Writes one report file and names it on stderr; false with the message.
bool writeReport(const QString& path, const QByteArray& bytes) {
    const WriteResult written = writeOutputFile(path, bytes);
    if (!written.ok) {
        printLine(QStringLiteral("Не удалось записать отчет %1: %2").arg(path, written.cause));
        return false;
    }
    printLine(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    return true;
}

} // namespace

int runCollect(const QStringList& words, StopSignals& stop) {
    CollectSetup setup;
    int exitCode = kExitOk;
    if (!parseSetup(words, setup, exitCode))
        return exitCode;
    if (const Status made = makeDataFolder(setup.options.dataFolder); !made.ok()) {
        printLine(made.cause());
        return kExitFailure;
    }

    CollectEngine engine(setup.lines, setup.options);
    CollectProgress progress(engine);
    QObject::connect(&engine, &CollectEngine::lineChanged,
                     [&progress](int row) { progress.lineChanged(row); });
    QObject::connect(&engine, &CollectEngine::finished, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    QTimer::singleShot(0, &engine, [&engine, &stop] {
        engine.start();
        // A signal that came before the start stops the run at once.
        stop.setHandler([&engine] {
            QMetaObject::invokeMethod(&engine, &CollectEngine::stop, Qt::QueuedConnection);
        });
    });
    QCoreApplication::exec();
    stop.setHandler({});
    progress.finish();

    const std::vector<CollectRow>& rows = engine.rows();
    bool written = writeReport(setup.reportPath,
                               collectReportTsv(setup.listPath, listSha256(setup.listBytes), rows));
    if (!setup.htmlPath.isEmpty())
        written = writeReport(setup.htmlPath, collectReportHtml(setup.listPath, rows)) && written;
    printLine(collectSummary(rows));
    if (engine.stopRequested())
        return interrupted();
    const bool allRead = std::all_of(rows.begin(), rows.end(), [](const CollectRow& row) {
        return row.outcome.state == CollectState::Read;
    });
    return written && allRead ? kExitOk : kExitFailure;
}

} // namespace kelvo::cli
