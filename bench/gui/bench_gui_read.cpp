// The windows while the meter is read at line rate: the longest stall of the event loop during
// an hourly read, and the time from "Отмена" to the window taking commands again.
// Run: build/bench/gui/bench_gui_read [hours]   (QT_QPA_PLATFORM=offscreen without a display)
#include <algorithm>
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "dialogs/transfer_dialog.h"
#include "link/meter_link.h"
#include "link/serial_port_backend.h"
#include "main/main_window.h"
#include "main/program_windows.h"

using namespace kelvo;

// The windows of the program under test.
static ProgramWindows ui;

namespace {

constexpr double kStallGoalMs = 50;
constexpr double kCancelGoalMs = 300;

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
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
    ui.main->archiveKindCombo->setCurrentIndex(5);
    wall.start();
    ui.main->readArchive();
    sinceTick.start();
    ticker.start();
    waitUntil([] { return !ui.main->requestRunning(); }, 3600 * 1000);
    ticker.stop();
    std::printf("hourly read of %d records: %zu records in %.1f s; longest event-loop stall "
                "%.1f ms (at %.1f s), ratio to the %.0f ms goal %.3f\n",
                hours, ui.main->records.size(), wall.elapsed() / 1000.0, longest, longestAt,
                kStallGoalMs, longest / kStallGoalMs);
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
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    ticker.start();
    waitUntil([&] { return wall.elapsed() > seconds * 1000; }, seconds * 1000 + 1000);
    std::printf(
        "idle event loop for %d s (baseline, same machine and run): longest stall %.1f ms\n",
        seconds, longest);
}

void cancelToIdle() {
    ui.main->archiveKindCombo->setCurrentIndex(5);
    ui.main->readArchive();
    QElapsedTimer wait;
    wait.start();
    waitUntil([&] { return wait.elapsed() > 3000; }, 4000);
    QElapsedTimer sinceCancel;
    sinceCancel.start();
    ui.transfer->cancelButton->click();
    waitUntil([] { return !ui.main->requestRunning(); }, 60000);
    const double ms = sinceCancel.nsecsElapsed() / 1e6;
    std::printf("cancel to idle: %.1f ms, ratio to the %.0f ms goal %.3f; %zu records kept, "
                "commands back: %s\n",
                ms, kCancelGoalMs, ms / kCancelGoalMs, ui.main->records.size(),
                ui.main->readArchiveAction->isEnabled() ? "yes" : "no");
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
    qputenv("KELVO_PORTS", "COM1=" + sim.readLine().trimmed());
    MeterLink link(std::make_unique<SerialPortBackend>());
    ui = createProgramWindows(link);
    ui.main->show();
    idleStall(5);
    longestStallMs(hours);
    cancelToIdle();
    destroyProgramWindows(ui);
    sim.terminate();
    sim.waitForFinished();
    return 0;
}
