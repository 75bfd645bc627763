// SPDX-License-Identifier: GPL-3.0-or-later
// The continuity check over a full hourly memory (1022 records, with a gap, a duplicate and a
// reset in it) against its 1 ms limit, in memory order with the ring's wrap and sorted.
// Run: build/bench/bench_continuity [rounds]
#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "common/date_text.h"
#include "protocol/continuity_check.h"

using namespace kelvo;

namespace {

constexpr int kHourlyRecords = 1022;
constexpr double kLimitMs = 1.0;

RecordList fullHourlyMemory(int wrapAt) {
    RecordList list;
    const QDate first(2026, 1, 1);
    for (int k = 0; k < kHourlyRecords; ++k) {
        // The ring: the newest records sit before the oldest.
        const int hourIndex = (k + kHourlyRecords - wrapAt) % kHourlyRecords;
        auto r = std::make_unique<ArchiveRecord>();
        r->dateText = dateText(first.addDays(hourIndex / 24));
        r->statusByte = std::uint8_t(hourIndex % 24);
        r->heat1 = float(hourIndex == 500 ? 0 : hourIndex);
        r->volume1 = float(hourIndex);
        list.push_back(std::move(r));
    }
    list[300]->statusByte = std::uint8_t((list[300]->statusByte + 3) % 24);
    return list;
}

double bestMs(int rounds, const RecordList& records, bool memoryOrder) {
    double best = 1e300;
    std::size_t findings = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        findings += checkContinuity(records, {.hourly = true, .memoryOrder = memoryOrder}).size();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return findings > 0 ? best : -1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    const RecordList ring = fullHourlyMemory(400);
    const RecordList sorted = fullHourlyMemory(0);
    const double ringMs = bestMs(rounds, ring, true);
    const double sortedMs = bestMs(rounds, sorted, false);
    std::printf("check of %d hourly records, memory order with the wrap: %.3f ms, ratio to the "
                "%.0f ms limit %.3f\n",
                kHourlyRecords, ringMs, kLimitMs, ringMs / kLimitMs);
    std::printf("check of %d hourly records, sorted: %.3f ms, ratio to the %.0f ms limit %.3f\n",
                kHourlyRecords, sortedMs, kLimitMs, sortedMs / kLimitMs);
    return ringMs <= kLimitMs && sortedMs <= kLimitMs ? 0 : 1;
}
