// Reading a whole 32 KB cell through the simulated card, line level by line level, against the
// goal of one second; and the port operations each byte costs, which bound a real reader (about
// 1 us per ppdev access). Run: build/bench/bench_card_read [rounds]
#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "card/bus_card_device.h"
#include "sim/card_images.h"
#include "sim/simulated_card.h"

using namespace kelvo;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir card;
    QString error;
    if (!writeDemoCard(card.path(), error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const CellImage expected = meterCell([] {
        ImageOptions options;
        options.meterNumber = 1234;
        options.hours = 24 * 7;
        return options;
    }());
    constexpr double kGoalMs = 1000.0;
    double bestMs = 1e300;
    long long operations = 0;
    bool intact = true;
    for (int round = 0; round < rounds; ++round) {
        auto made = std::make_unique<SimulatedCard>(card.path());
        SimulatedCard* driver = made.get();
        BusCardDevice device(std::move(made));
        const Status activated = device.activate();
        if (!activated.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(activated.cause()));
            return 1;
        }
        CellImage cell;
        QElapsedTimer timer;
        timer.start();
        device.readCell(2, cell, {});
        bestMs = std::min(bestMs, double(timer.nsecsElapsed()) / 1e6);
        operations = driver->operations();
        intact = intact && cell.size() == expected.size() &&
                 std::equal(cell.begin(), cell.end(), expected.begin());
    }
    const double perByte = double(operations) / kCellSize;
    std::printf("read of a 32768-byte cell (best of %d): %.1f ms; goal %.0f ms, ratio %.3f; "
                "%lld port operations, %.2f per byte; cell %s\n",
                rounds, bestMs, kGoalMs, bestMs / kGoalMs, operations, perByte,
                intact ? "intact" : "DIFFERS");
    // A real port: each operation is one ppdev ioctl of about a microsecond.
    std::printf("estimate on ppdev at 1 us per operation: %.0f ms; ratio %.2f\n",
                operations / 1000.0, operations / 1000.0 / kGoalMs);
    return intact ? 0 : 1;
}
