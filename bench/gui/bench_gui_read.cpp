// The windows while the meter is read at line rate: the longest stall of the event loop during
// an hourly read with the processor time it took, and the time from "Отмена" to the window
// taking commands again. Works in a temporary folder: no data folder is left behind.
// Run: build/bench/gui/bench_gui_read [hours]   (QT_QPA_PLATFORM=offscreen without a display)
#include <time.h>

#include <algorithm>
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "configuration.h"
#include "dialogs/transfer_dialog.h"
#include "link/meter_link.h"
#include "link/request_runner.h"
#include "link/serial_port_backend.h"
#include "main/main_window.h"
#include "main/program_windows.h"
#include "session/archive_session.h"

using namespace kelvo;

namespace {

constexpr double kStallGoalMs = 50;
constexpr double kCancelGoalMs = 300;

ProgramWindows ui;

// Processor time of the whole process and of the calling (GUI) thread, in seconds.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Runs the event loop, asleep between events, until the request has ended.
void waitForRequestEnd() {
    if (!ui.main->requestRunning())
        return;
    QEventLoop loop;
    QObject::connect(&ui.main->session().runner(), &RequestRunner::stateChanged, &loop, [&] {
        if (!ui.main->requestRunning())
            loop.quit();
    });
    loop.exec();
}

// Runs the event loop, asleep between events, for `ms` milliseconds.
void runEventLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The longest gap between the ticks of a 5 ms timer while a request runs.
double longestStallMs(int hours) {
    QElapsedTimer sinceTick;
    double longest = 0;
    double longestAt = 0;
    QElapsedTimer wall;
    QTimer ticker;
    ticker.setInterval(5);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double gap = sinceTick.nsecsElapsed() / 1e6;
        if (gap > longest) {
            longest = gap;
            longestAt = wall.elapsed() / 1000.0;
        }
        sinceTick.restart();
    });
    ui.main->findChild<QComboBox*>(QStringLiteral("RefCombo"))->setCurrentIndex(5);
    const double processStart = processCpuSeconds();
    const double guiStart = threadCpuSeconds();
    wall.start();
    ui.main->readArchive();
    sinceTick.start();
    ticker.start();
    waitForRequestEnd();
    ticker.stop();
    const double seconds = wall.elapsed() / 1000.0;
    const double process = processCpuSeconds() - processStart;
    const double gui = threadCpuSeconds() - guiStart;
    std::printf("hourly read of %d records: %zu records in %.1f s; longest event-loop stall "
                "%.1f ms (at %.1f s), ratio to the %.0f ms goal %.3f\n",
                hours, ui.main->session().records().size(), seconds, longest, longestAt,
                kStallGoalMs, longest / kStallGoalMs);
    std::printf("processor time during the read: process %.2f s (%.1f%% of wall), GUI thread "
                "%.2f s (%.1f%% of wall; the 5 ms ticker included)\n",
                process, 100 * process / seconds, gui, 100 * gui / seconds);
    return longest;
}

// The same ticker with nothing running: what the machine itself costs the event loop.
void idleStall(int seconds) {
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    sinceTick.start();
    ticker.start();
    const double guiStart = threadCpuSeconds();
    runEventLoopFor(seconds * 1000);
    std::printf("idle event loop for %d s (baseline, same machine and run): longest stall %.1f "
                "ms, GUI thread processor time %.2f s\n",
                seconds, longest, threadCpuSeconds() - guiStart);
}

void cancelToIdle() {
    ui.main->findChild<QComboBox*>(QStringLiteral("RefCombo"))->setCurrentIndex(5);
    ui.main->readArchive();
    runEventLoopFor(3000);
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    ui.transfer->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); // "Отмена"
    waitForRequestEnd();
    const double ms = sinceCancel.nsecsElapsed() / 1e6;
    std::printf("cancel to idle: %.1f ms, ratio to the %.0f ms goal %.3f; %zu records kept, "
                "commands back: %s\n",
                ms, kCancelGoalMs, ms / kCancelGoalMs, ui.main->session().records().size(),
                ui.main->findChild<QAction*>(QStringLiteral("N8"))->isEnabled() ? "yes" : "no");
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int hours = argc > 1 ? std::atoi(argv[1]) : 1021;
    QProcess sim;
    sim.start(QCoreApplication::applicationDirPath() +
                  QStringLiteral("/../../apps/kelvo-meter-sim/kelvo-meter-sim"),
              {QStringLiteral("--line-rate"), QStringLiteral("--hours"), QString::number(hours)});
    if (!sim.waitForReadyRead(10000))
        return 1;
    Configuration configuration = readConfiguration();
    configuration.ports.setEnvironmentMappings(
        {{QStringLiteral("COM1"), QString::fromLocal8Bit(sim.readLine().trimmed())}});
    // The windows make their data folder where they start.
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 1;
    ArchiveSession session(DataFolder::underBase(QDir::currentPath()),
                           std::make_unique<SerialPortBackend>());
    session.setPorts(configuration.ports);
    ui = createProgramWindows(session, configuration);
    ui.main->show();
    idleStall(5);
    longestStallMs(hours);
    cancelToIdle();
    destroyProgramWindows(ui);
    sim.terminate();
    sim.waitForFinished();
    return 0;
}
