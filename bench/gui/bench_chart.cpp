// The data window with a whole daily archive: filling its 1022-row table and charting all of
// its rows (goal 100 ms), and the resident memory of the process with the chart shown (goal
// 150 MB). Run: build/bench/gui/bench_chart   (QT_QPA_PLATFORM=offscreen without a display;
// xvfb-run for the 3D view)
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTest>

#include "../process_memory.h"
#include "table/data_table.h"
#include "views/archive_table_window.h"

using namespace kelvo;
using namespace kelvo::bench;

namespace {

constexpr double kGoalMs = 100;
constexpr double kMemoryGoalMb = 150;
constexpr int kRecords = 1022;
constexpr int kRuns = 5;

// Days run consecutively from 1 January 2024. Heat and volumes rise linearly, temp1 and temp2
// repeat every 7 and 5 rows, and ambientTemp runs from -20 to 39 every 60 rows.
RecordList dailyRecords() {
    RecordList records;
    const QDate first(2024, 1, 1);
    for (int i = 0; i < kRecords; ++i) {
        auto record = std::make_unique<ArchiveRecord>();
        record->dateText = first.addDays(i).toString(QStringLiteral("dd.MM.yyyy"));
        record->heat1 = 100.0f + 0.7f * float(i);
        record->volume1 = 1000.0f + 3.1f * float(i);
        record->volume2 = 900.0f + 2.9f * float(i);
        record->temp1 = 70.0f + float(i % 7);
        record->temp2 = 45.0f + float(i % 5);
        record->ambientTemp = float(i % 60) - 20.0f;
        record->batteryVolts = 3.6f;
        records.push_back(std::move(record));
    }
    return records;
}

double residentMb() {
    // VmRSS read through statusMiB.
    return statusMiB("VmRSS");
}

void printMemoryParts() {
    // Splits the resident figure into RssAnon, RssFile and RssShmem under the labels own, library
    // code and shared.
    std::printf("  of it: own %.1f MB, library code %.1f MB, shared %.1f MB\n",
                statusMiB("RssAnon"), statusMiB("RssFile"), statusMiB("RssShmem"));
}

// The largest mappings by resident size, for finding what holds the memory.
void printLargestMappings(int count) {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    QList<QPair<double, QByteArray>> sizes;
    QByteArray name;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        // A mapping's header line has an address range containing '-' as its first word. Its sixth
        // word, when present, names the mapping, and otherwise it is labelled anonymous. The Rss
        // line that follows is in kB and is divided by 1024 to give MB under the latest name.
        if (words.size() >= 5 && words[0].contains('-'))
            name = words.size() >= 6 ? words[5] : QByteArray("[anonymous]");
        else if (line.startsWith("Rss:"))
            sizes.append({words.value(1).toDouble() / 1024.0, name});
    }
    // Sorts largest first. The loop below prints at most `count` entries and stops early when
    // there are fewer mappings.
    std::sort(sizes.begin(), sizes.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (int i = 0; i < count && i < sizes.size(); ++i)
        std::printf("  %7.1f MB  %s\n", sizes[i].first, sizes[i].second.constData());
}

} // namespace

int main(int argc, char** argv) {
    // When neither a platform nor a display is set, the offscreen platform is chosen so the bench
    // can run without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ArchiveTableWindow window;
    window.resize(1400, 900);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // The table is built once, outside the loop, so the runs time only filling the grid and
    // charting.
    const DataTable table = buildDataTable(dailyRecords(), Variant::R1K, 0, QString());
    auto* grid = window.findChild<QTableWidget*>(QStringLiteral("DGrid"));
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        window.showTable(table);
        // Selecting every row before the rebuild makes the chart cover all 1022 rows.
        grid->selectAll();
        window.rebuildChart();
        // Processing pending events inside the timed span counts the work queued by the fill and
        // the rebuild.
        QCoreApplication::processEvents();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    std::printf("fill a %d-row table and chart all its rows: best of %d %.1f ms, ratio to the "
                "%.0f ms goal %.3f\n",
                kRecords, kRuns, best, kGoalMs, best / kGoalMs);
    // Memory is sampled after the last run, while the 2D chart is still shown.
    const double memory = residentMb();
    std::printf("resident memory with the 2D chart shown: %.1f MB, ratio to the %.0f MB goal "
                "%.3f\n",
                memory, kMemoryGoalMb, memory / kMemoryGoalMb);
    printMemoryParts();
    // The 3D view needs OpenGL on a display (xvfb-run will do); offscreen it cannot draw.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::printf("3D: not measured on the offscreen platform (run under xvfb-run)\n");
        return 0;
    }
    window.findChild<QAction*>(QStringLiteral("N12"))->trigger();
    // Waits half a second for the events the trigger queued before resident memory is read again.
    QTest::qWait(500);
    const double memory3D = residentMb();
    std::printf("resident memory with the 3D chart shown: %.1f MB, ratio to the %.0f MB goal "
                "%.3f\n",
                memory3D, kMemoryGoalMb, memory3D / kMemoryGoalMb);
    printMemoryParts();
    // KELVO_BENCH_MAPPINGS=N lists the N largest mappings.
    if (const int mappings = qEnvironmentVariableIntValue("KELVO_BENCH_MAPPINGS"); mappings > 0)
        printLargestMappings(mappings);
    return 0;
}
