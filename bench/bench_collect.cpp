// SPDX-License-Identifier: GPL-3.0-or-later
// Collecting many meters at once against reading them one after another: 64 meters, each its own
// listening kelvo-meter-sim at the 2400-baud line rate with 20 ms latency, each read since-last
// (about a week, some 8 blocks) from its own fresh copy of one prepared data folder.
// Run: build/bench/bench_collect   (KELVO_BENCH_METERS=N for fewer meters)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "collect/collect_report.h"
#include "common/date_text.h"

namespace {

// The number of meters used when KELVO_BENCH_METERS is not a positive number.
constexpr int kDefaultMeters = 64;
// The parallel jobs given to collect, and also the divisor of the summed single reads.
constexpr int kJobs = 8;
constexpr int kFirstMeterNumber = 1001;
// The prepared read ends this many days before today, which leaves since-last this much to bring.
constexpr int kDaysToBring = 7;
// Goals: collect's wall time over the summed single reads divided by kJobs, its CPU time over wall
// time, and its peak resident memory in MB.
constexpr double kWallGoal = 1.15;
constexpr double kCpuGoal = 0.1;
constexpr double kMemoryGoalMb = 150;

// Paths are relative to this bench's own directory in the build tree.
QString buildPath(const char* relative) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") +
           QString::fromLatin1(relative);
}

struct ChildRun {
    // Stays -1 when the child could not be started.
    int exitCode = -1;
    double wallS = 0;
    double cpuS = 0;
    double maxRssMb = 0;
};

double seconds(const timeval& t) {
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

// Started and reaped here rather than through QProcess, so that wait4() gives this child's own
// processor time and peak memory; the wait sleeps in the kernel.
ChildRun runChild(const QString& program, const QStringList& args, const QString& outputPath) {
    // The QByteArrays own the argument bytes and argv only points into them, so owned must not
    // grow once the pointers are taken and must outlive posix_spawn.
    std::vector<QByteArray> owned{program.toLocal8Bit()};
    for (const QString& arg : args)
        owned.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    argv.reserve(owned.size() + 1);
    for (QByteArray& arg : owned)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray output = outputPath.toLocal8Bit();
    // The child's stdout goes to outputPath, truncated, and stderr is then made a copy of it, so
    // both land in one file in the order written.
    posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    ChildRun run;
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so program must be a path; it returns an error number
    // rather than setting errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(spawned));
        return run;
    }
    int status = 0;
    rusage usage{};
    // wait4 is called again only when a signal interrupts it.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    run.wallS = double(wall.nsecsElapsed()) / 1e9;
    // A signal shows as 128 + its number, as a shell shows it.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.cpuS = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MB.
    run.maxRssMb = double(usage.ru_maxrss) / 1024;
    return run;
}

// One listening kelvo-meter-sim per meter; stopped as a user stops it, by SIGTERM.
class Simulators {
public:
    Simulators(const Simulators&) = delete;
    Simulators& operator=(const Simulators&) = delete;
    Simulators() = default;
    // All simulators get SIGTERM first and are awaited only then, so they stop in parallel rather
    // than in one 10 s wait after another.
    ~Simulators() {
        for (const auto& process : processes_)
            process->terminate();
        for (const auto& process : processes_)
            process->waitForFinished(10000);
    }

    // Starts every process before waiting on any, then reads each one's first line, its listening
    // URL, in start order, so urls()[i] belongs to meter number kFirstMeterNumber + i. It returns
    // false when any simulator prints no line within 30 s; those already started still stop in the
    // destructor.
    bool start(int meters, const QStringList& extra) {
        for (int i = 0; i < meters; ++i) {
            auto process = std::make_unique<QProcess>();
            // The simulators' stderr, with their connection lines, passes through to this bench's
            // stderr; only stdout is read here.
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            QStringList args{QStringLiteral("--listen"), QStringLiteral("socket://127.0.0.1:0"),
                             QStringLiteral("--number"), QString::number(kFirstMeterNumber + i)};
            process->start(buildPath("apps/kelvo-meter-sim/kelvo-meter-sim"), args + extra);
            processes_.push_back(std::move(process));
        }
        for (const auto& process : processes_) {
            // A read may bring only part of a line, so the wait repeats until a whole line is
            // there.
            while (!process->canReadLine()) {
                if (!process->waitForReadyRead(30000)) {
                    std::fprintf(stderr, "kelvo-meter-sim did not start\n");
                    return false;
                }
            }
            urls_.push_back(QString::fromLocal8Bit(process->readLine()).trimmed());
        }
        return true;
    }
    const QStringList& urls() const { return urls_; }

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
    QStringList urls_;
};

// Copies a folder tree recursively; the first failing mkpath or copy ends it with false.
// QFile::copy does not overwrite, so the target is expected to be fresh.
bool copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    QDirIterator entries(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString target = to + QLatin1Char('/') + entries.fileName();
        const bool copied = entries.fileInfo().isDir() ? copyFolder(entries.filePath(), target)
                                                       : QFile::copy(entries.filePath(), target);
        if (!copied)
            return false;
    }
    return true;
}

// Each meter's earlier read: its daily records up to a week before today, saved as a kind 2 read
// of a fast simulator of the same number and date, so since-last has the last week to bring.
bool prepareFolder(const QTemporaryDir& work, const QString& folder, int meters) {
    // Simulators without --line-rate make the preparation quick; they stop when fast goes out of
    // scope.
    Simulators fast;
    if (!fast.start(meters, {}))
        return false;
    const QDate today = QDate::currentDate();
    for (int i = 0; i < meters; ++i) {
        // Each meter gets a kind 2 read covering 30 days ago to kDaysToBring days ago, saved into
        // the shared prepared folder, with today's date passed as --today.
        const ChildRun run = runChild(
            buildPath("apps/kelvo-cli/kelvo-cli"),
            {QStringLiteral("read"), QStringLiteral("--kind"), QStringLiteral("2"),
             QStringLiteral("--from"), kelvo::dateText(today.addDays(-30)), QStringLiteral("--to"),
             kelvo::dateText(today.addDays(-kDaysToBring)), QStringLiteral("--today"),
             kelvo::dateText(today), QStringLiteral("--save"), QStringLiteral("--data-dir"), folder,
             QStringLiteral("--port"), fast.urls()[i]},
            work.filePath(QStringLiteral("prepare.out")));
        if (run.exitCode != 0) {
            std::fprintf(stderr, "preparing meter %d failed, exit %d; see %s\n",
                         kFirstMeterNumber + i, run.exitCode,
                         qPrintable(work.filePath(QStringLiteral("prepare.out"))));
            return false;
        }
    }
    return true;
}

struct CollectResult {
    bool allRead = false;
    int lines = 0;
    long long blocks = 0;
};

// The run's one report in the data folder: every line read, and the blocks of the column
// строка порт прибор вид состояние записей блоков ...
CollectResult readReport(const QString& folder) {
    // Zero-based index of the blocks column: строка, порт, прибор, вид, состояние, записей, блоков
    // puts блоков at 6.
    constexpr int kBlocksColumn = 6;
    CollectResult result;
    const QStringList reports =
        QDir(folder).entryList({QStringLiteral("collect-*.tsv")}, QDir::Files);
    QFile file(folder + QLatin1Char('/') + reports.value(0));
    // No report or several reports give the empty result, whose allRead false fails the bench.
    if (reports.size() != 1 || !file.open(QIODevice::ReadOnly))
        return result;
    const QByteArray text = file.readAll();
    const kelvo::CollectResume unread = kelvo::parseCollectReport(text);
    // All read means the report parses without error and leaves no line to run again.
    result.allRead = unread.error.isEmpty() && unread.linesToRun.empty();
    const QStringList rows = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Meter rows start after the first two non-empty lines; empty lines were dropped by the split
    // and are not counted.
    for (qsizetype i = 2; i < rows.size(); ++i) {
        ++result.lines;
        // A missing or non-numeric blocks column counts as 0.
        result.blocks += rows[i].split(QLatin1Char('\t')).value(kBlocksColumn).toLongLong();
    }
    return result;
}

int meterCount() {
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("KELVO_BENCH_METERS", &ok);
    // ok is false when the variable is unset or not a number, and a zero or negative value also
    // falls back to kDefaultMeters.
    return ok && given > 0 ? given : kDefaultMeters;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int meters = meterCount();
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    // The children must not take a user's settings or database from outside this run.
    qputenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toLocal8Bit());
    qunsetenv("KELVO_DATABASE");
    const QString prepared = work.filePath(QStringLiteral("prepared"));
    // On failure the work folder is kept, so the .out files named in the messages can still be
    // read.
    if (!prepareFolder(work, prepared, meters)) {
        work.setAutoRemove(false);
        return 1;
    }

    // The measured simulators run at the 2400-baud line rate with 20 ms latency; there is one per
    // meter, used first by the single reads and then by collect.
    Simulators slow;
    if (!slow.start(meters, {QStringLiteral("--line-rate"), QStringLiteral("--latency"),
                             QStringLiteral("20")}))
        return 1;
    const QString cli = buildPath("apps/kelvo-cli/kelvo-cli");

    double singleSumS = 0;
    for (int i = 0; i < meters; ++i) {
        // Each single read gets its own copy of the prepared folder, so no read sees what an
        // earlier one saved.
        const QString copy = work.filePath(QStringLiteral("single-%1").arg(i));
        if (!copyFolder(prepared, copy))
            return 1;
        // single.out is overwritten by each read, so after a failure it holds only that read's
        // output.
        const ChildRun run = runChild(cli,
                                      {QStringLiteral("read"), QStringLiteral("--since-last"),
                                       QStringLiteral("--save"), QStringLiteral("--data-dir"), copy,
                                       QStringLiteral("--port"), slow.urls()[i]},
                                      work.filePath(QStringLiteral("single.out")));
        if (run.exitCode != 0) {
            std::fprintf(stderr, "FAILED: single read of meter %d, exit %d; see %s\n",
                         kFirstMeterNumber + i, run.exitCode,
                         qPrintable(work.filePath(QStringLiteral("single.out"))));
            work.setAutoRemove(false);
            return 1;
        }
        // Only wall time is summed, because the single reads serve as the yardstick for the
        // parallel run.
        singleSumS += run.wallS;
    }

    const QString copy = work.filePath(QStringLiteral("collect"));
    const QString list = work.filePath(QStringLiteral("meters.tsv"));
    QFile listFile(list);
    if (!copyFolder(prepared, copy) || !listFile.open(QIODevice::WriteOnly))
        return 1;
    // One list line per meter: its URL, since-last and its number, separated by tabs.
    for (int i = 0; i < meters; ++i)
        listFile.write(QStringLiteral("%1\tsince-last\t%2\n")
                           .arg(slow.urls()[i])
                           .arg(kFirstMeterNumber + i)
                           .toUtf8());
    listFile.close();
    const ChildRun collect = runChild(cli,
                                      {QStringLiteral("collect"), list, QStringLiteral("--jobs"),
                                       QString::number(kJobs), QStringLiteral("--retry-wait"),
                                       QStringLiteral("0"), QStringLiteral("--data-dir"), copy},
                                      work.filePath(QStringLiteral("collect.out")));
    const CollectResult report = readReport(copy);
    // The run counts only if collect exits 0 and its report has one row per meter, all of them
    // read.
    if (collect.exitCode != 0 || report.lines != meters || !report.allRead) {
        std::fprintf(stderr, "FAILED: collect exit %d, %d report rows for %d meters, %s; see %s\n",
                     collect.exitCode, report.lines, meters,
                     report.allRead ? "all read" : "not all read",
                     qPrintable(work.filePath(QStringLiteral("collect.out"))));
        work.setAutoRemove(false);
        return 1;
    }

    // The sum of single reads divided by kJobs is the time of perfectly parallel jobs: with 64
    // meters of 20 s each, 1280 s / 8 = 160 s, and a collect of 176 s gives 1.100, within the 1.15
    // goal.
    const double anchorS = singleSumS / kJobs;
    std::printf("%d meters at 2400 baud, 20 ms latency, --jobs %d; each read since-last "
                "%d days\n",
                meters, kJobs, kDaysToBring);
    std::printf("single reads one after another: %.1f s in all, / %d = %.1f s\n", singleSumS, kJobs,
                anchorS);
    std::printf("collect: %.1f s, %lld blocks read in all (%.1f a meter); wall/(sum/%d) %.3f "
                "(goal <= %.2f)\n",
                collect.wallS, report.blocks, double(report.blocks) / meters, kJobs,
                collect.wallS / anchorS, kWallGoal);
    std::printf("collect cpu %.2f s, cpu/wall %.4f (goal <= %.1f)\n", collect.cpuS,
                collect.cpuS / collect.wallS, kCpuGoal);
    std::printf("collect peak resident memory %.1f MB, ratio to %.0f MB %.3f (goal <= 1)\n",
                collect.maxRssMb, kMemoryGoalMb, collect.maxRssMb / kMemoryGoalMb);
    return 0;
}
