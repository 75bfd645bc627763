// SPDX-License-Identifier: GPL-3.0-or-later
// Bringing a meter's saved daily history up to date against reading its whole daily memory:
// a meter with a full 400-day memory, last read a week ago, at the 2400-baud line rate.
// Run: build/bench/bench_since_last [days [days-since-last-read]]
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "common/date_text.h"
#include "keeping/stored_history_read.h"
#include "link/meter_link.h"
#include "link/port_table.h"
#include "link/serial_port_backend.h"
#include "protocol/archive_request.h"
#include "sim/meter_images.h"
#include "sim/pty_meter.h"

using namespace kelvo;

namespace {

struct Timed {
    ArchiveReading reading;
    double seconds = 0;
};

// Each call builds a fresh MeterLink over a new serial backend, so the second read does not reuse
// the first read's link. When `stored` is non-null, the StoredHistory callback ignores the header
// it is given and returns deep copies of `*stored` each time it is called, so `stored` must stay
// alive for the whole read. With null, `history` keeps its default-constructed value.
Timed timedRead(const QString& port, int kind, const RecordList* stored) {
    MeterLink link(std::make_unique<SerialPortBackend>());
    ArchiveRequest request;
    request.kind = kind;
    StoredHistory history;
    if (stored) {
        history = [stored](const MeterHeader&) {
            RecordList copies;
            for (const auto& r : *stored)
                copies.push_back(std::make_unique<ArchiveRecord>(*r));
            return copies;
        };
    }
    Timed out;
    // The clock starts after the link and request are built, so the timed span covers port
    // resolution and the read itself.
    QElapsedTimer clock;
    clock.start();
    out.reading =
        readJoiningStoredHistory(link, PortTable().resolve(port), request, MeterHeader{}, history);
    out.seconds = double(clock.nsecsElapsed()) / 1e9;
    return out;
}

// The blocks of the daily memory's records, the pointer block (address 0) left out.
int archiveBlocks(const RawBlockSet& set) {
    int count = 0;
    for (const RawBlock& block : set.blocks)
        count += block.selector == kDailyMemory && block.address >= kFirstRecordAddress ? 1 : 0;
    return count;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and neither count is clamped.
    const int days = argc > 1 ? std::atoi(argv[1]) : 400;
    const int sinceDays = argc > 2 ? std::atoi(argv[2]) : 7;
    ImageOptions options;
    options.days = days;
    options.hours = 0;
    PtyMeter pty(std::make_unique<SimulatedMeter>(generateMeterImages(options), FaultPlan{}), true);
    QString error;
    if (!pty.start(error)) {
        std::printf("pty: %s\n", qPrintable(error));
        return 1;
    }

    // The full daily read has no stored history. Its records become both the baseline time and the
    // source of what counts as already saved.
    const Timed whole = timedRead(pty.slavePath(), kAllDaily, nullptr);
    if (!whole.reading.status.ok()) {
        std::printf("kind 0 read failed\n");
        return 1;
    }
    // What the earlier read saved: every day up to `sinceDays` ago.
    const QDate lastRead = options.today.addDays(-sinceDays);
    RecordList stored;
    for (const auto& r : whole.reading.records) {
        if (parseDateText(r->dateText) <= lastRead)
            stored.push_back(std::make_unique<ArchiveRecord>(*r));
    }
    const Timed since = timedRead(pty.slavePath(), kDailySinceLastRead, &stored);
    if (!since.reading.status.ok()) {
        std::printf("since-last read failed\n");
        return 1;
    }
    // Every block that archiveBlocks does not count is reported as header or pointer traffic.
    const int otherBlocks =
        int(since.reading.rawBlocks.blocks.size()) - archiveBlocks(since.reading.rawBlocks);
    std::printf("kind 0 read of %d days: %zu records, %d archive blocks, %.1f s\n", days,
                whole.reading.records.size(), archiveBlocks(whole.reading.rawBlocks),
                whole.seconds);
    std::printf("since-last read %d days after the last: %zu records, %d archive blocks (goal "
                "<= 5) + %d header and pointer blocks, %.2f s (goal <= 4 s), notes %lld\n",
                sinceDays, since.reading.records.size(), archiveBlocks(since.reading.rawBlocks),
                otherBlocks, since.seconds, static_cast<long long>(since.reading.notes.size()));
    // A goal of 0.05 means the since-last read may take at most a twentieth of the time of the
    // full read.
    std::printf("time since-last/kind 0: %.4f (goal <= 0.05)\n", since.seconds / whole.seconds);
    return 0;
}
