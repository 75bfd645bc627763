// A whole hourly archive read at line rate against kelvo-meter-sim, the latency of a cancel,
// the end of a request whose port hangs up, and the record sort against a plain copy.
// Run: build/bench/bench_archive_read [hours]
#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include "keeping/stored_history_read.h"
#include "link/meter_link.h"
#include "link/port_table.h"
#include "link/serial_port_backend.h"
#include "processor_time.h"
#include "protocol/archive_request.h"
#include "protocol/sort_records.h"
#include "sim/pty_meter.h"

using namespace kelvo;

namespace {

// One confirmed byte at line rate: three line bytes and a 20 ms wait.
constexpr double kConfirmedMs = 3 * kLineByteMs + 20;
// The floor of one block read: four confirmed bytes plus 64 data and 2 checksum bytes, the same
// sum bench_block_read uses as kFloorMs.
constexpr double kBlockFloorMs = 4 * kConfirmedMs + 66 * kLineByteMs;
// The header read: two blocks and the sensor-flags exchange ('!' confirmed, 4 more bytes).
constexpr double kHeaderFloorMs = 2 * kBlockFloorMs + kConfirmedMs + 4 * kLineByteMs;

double processCpuMs() {
    return bench::processorSeconds() * 1000.0;
}

// Runs kelvo-meter-sim from the build tree at line rate with the given number of hourly records
// for as long as the object lives; port stays empty if the simulator prints nothing within 10 s.
struct Simulator {
    explicit Simulator(int hours) {
        process.start(
            QCoreApplication::applicationDirPath() +
                QStringLiteral("/../apps/kelvo-meter-sim/kelvo-meter-sim"),
            {QStringLiteral("--line-rate"), QStringLiteral("--hours"), QString::number(hours)});
        // The simulator's first line of output is the path of its pseudo-terminal.
        if (process.waitForReadyRead(10000))
            port = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    // terminate() sends SIGTERM on Unix; waiting for the end lets one simulator finish before main
    // starts the next.
    ~Simulator() {
        process.terminate();
        process.waitForFinished();
    }
    QProcess process;
    QString port;
};

// Times one whole hourly read on a fresh link against wall and process CPU time. The wall time is
// compared with a floor made of the header read, kLinesDownMs, 100 ms and one block floor per
// block.
void fullHourlyRead(const QString& port, int hours) {
    MeterLink link(std::make_unique<SerialPortBackend>());
    ArchiveRequest request;
    request.kind = kAllHourly;
    const double cpuStart = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    const ArchiveReading reading =
        readJoiningStoredHistory(link, PortTable().resolve(port), request, MeterHeader{}, {});
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpuMs = processCpuMs() - cpuStart;
    // Two hourly records to a block plus one, capped at kRecordBlocks: the default 1021 hours give
    // 511 blocks when the cap allows.
    const int blocks = std::min(hours / 2 + 1, kRecordBlocks);
    const double floorMs = kHeaderFloorMs + kLinesDownMs + 100 + blocks * kBlockFloorMs;
    std::printf("full hourly read: %zu records, %d blocks, wall %.1f s, floor %.1f s, "
                "wall/floor %.3f (goal <= 1.05); cpu %.0f ms, cpu/wall %.4f (goal <= 0.05)\n",
                reading.records.size(), blocks, wallMs / 1000, floorMs / 1000, wallMs / floorMs,
                cpuMs, cpuMs / wallMs);
}

// Starts an hourly read and cancels it from another thread after 3 s, timing from the cancel
// request to the read's return against a 300 ms goal.
void cancelLatency(const QString& port) {
    MeterLink link(std::make_unique<SerialPortBackend>());
    ArchiveRequest request;
    request.kind = kAllHourly;
    QElapsedTimer sinceCancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        // The timer starts just before requestCancel, so the measure covers everything from the
        // request up to readJoiningStoredHistory's return.
        sinceCancel.start();
        link.requestCancel();
    });
    const ArchiveReading reading =
        readJoiningStoredHistory(link, PortTable().resolve(port), request, MeterHeader{}, {});
    // The latency is taken before the join, so the end of the canceller thread is not counted.
    const double latencyMs = double(sinceCancel.nsecsElapsed()) / 1e6;
    canceller.join();
    std::printf("cancel to idle: %.1f ms, ratio to the 300 ms goal %.3f (kept %zu records)\n",
                latencyMs, latencyMs / 300, reading.records.size());
}

// Reads a thread's CPU clock, as given by pthread_getcpuclockid, in milliseconds.
double threadCpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The cable is pulled in the middle of an hourly read: how long the request goes on after the
// hang-up, and how much processor time its thread spends meanwhile.
void lostPortLatency() {
    // An in-process pseudo-terminal meter with 1000 hourly records that hangs up after eight
    // blocks, so the read is still running when the line goes.
    ImageOptions options;
    options.hours = 1000;
    FaultPlan faults;
    faults.hangUpAfterBlocks = 8;
    PtyMeter meter(std::make_unique<SimulatedMeter>(generateMeterImages(options), faults), true);
    QString error;
    if (!meter.start(error)) {
        std::printf("lost port: %s\n", qPrintable(error));
        return;
    }
    MeterLink link(std::make_unique<SerialPortBackend>());
    ArchiveRequest request;
    request.kind = kAllHourly;
    const PortSpec port = PortTable().resolve(meter.slavePath());
    // The request thread publishes its CPU clock through these atomics; the hang-up handler
    // samples it only once clockKnown is set, else cpuAtHangUp stays 0 and the thread's whole time
    // is counted.
    std::atomic<clockid_t> requestClock{};
    std::atomic<bool> clockKnown = false;
    QElapsedTimer sinceHangUp;
    double cpuAtHangUp = 0;
    std::atomic<bool> hungUp = false;
    // Runs when the simulated meter drops the line: it starts the latency timer and samples the
    // request thread's CPU time at that moment.
    meter.setHangUpHandler([&] {
        sinceHangUp.start();
        if (clockKnown)
            cpuAtHangUp = threadCpuMs(requestClock);
        hungUp = true;
    });
    ArchiveReading reading;
    double cpuAtEnd = 0;
    double latencyMs = 0;
    // QSerialPort wants a thread of Qt's own.
    std::unique_ptr<QThread> requestThread(QThread::create([&] {
        clockid_t clock{};
        // The thread takes its own CPU clock before reading, so the hang-up handler can sample it
        // at any point of the read.
        pthread_getcpuclockid(pthread_self(), &clock);
        requestClock = clock;
        clockKnown = true;
        reading = readJoiningStoredHistory(link, port, request, MeterHeader{}, {});
        // Both end measures are taken inside the thread as the read returns, so the thread's exit
        // and wait() are not counted.
        latencyMs = double(sinceHangUp.nsecsElapsed()) / 1e6;
        cpuAtEnd = threadCpuMs(clock);
    }));
    requestThread->start();
    requestThread->wait();
    // A read that ended any other way, or a meter that never hung up, makes the timings
    // meaningless, so only the failure is printed.
    if (!hungUp || reading.status != StatusCode::PortLost) {
        std::printf("lost port: the request did not end as port lost\n");
        return;
    }
    const double cpuMs = cpuAtEnd - cpuAtHangUp;
    std::printf("lost port, hang-up to the end of the request: %.1f ms, ratio to the 1000 ms goal "
                "%.3f; processor time meanwhile %.1f ms, ratio to the 300 ms goal %.3f (kept %zu "
                "records)\n",
                latencyMs, latencyMs / 1000, cpuMs, cpuMs / 300, reading.records.size());
}

// Builds n records in reverse order, 24 to a day from 1 January 2026, with statusByte set to i %
// 24: for n = 48 the first record is 02.01.2026 with 23 and the last is 01.01.2026 with 0.
RecordList reversedRecords(int n) {
    RecordList records;
    const QDate start(2026, 1, 1);
    for (int i = n - 1; i >= 0; --i) {
        auto record = std::make_unique<ArchiveRecord>();
        record->dateText = start.addDays(i / 24).toString(QStringLiteral("dd.MM.yyyy"));
        record->statusByte = std::uint8_t(i % 24);
        records.push_back(std::move(record));
    }
    return records;
}

// For each size, times copying the records one by one against sorting them, averaged over 50
// rounds, each round on a freshly built reversed list whose build time is not counted.
void sortAgainstCopy() {
    for (int n : {128, 256, 512, 1022}) {
        constexpr int kRounds = 50;
        qint64 sortNs = 0;
        qint64 copyNs = 0;
        for (int round = 0; round < kRounds; ++round) {
            RecordList records = reversedRecords(n);
            QElapsedTimer timer;
            timer.start();
            RecordList copy;
            copy.reserve(records.size());
            for (const auto& record : records)
                copy.push_back(std::make_unique<ArchiveRecord>(*record));
            copyNs += timer.nsecsElapsed();
            timer.restart();
            sortRecords(records);
            sortNs += timer.nsecsElapsed();
        }
        std::printf("sortRecords of %4d reversed records: %.3f ms, copying them %.3f ms, "
                    "sort/copy %.2f\n",
                    n, sortNs / 1e6 / kRounds, copyNs / 1e6 / kRounds, double(sortNs) / copyNs);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The record count comes from the first argument, 1021 without one; atoi turns a non-number
    // into 0.
    const int hours = argc > 1 ? std::atoi(argv[1]) : 1021;
    sortAgainstCopy();
    lostPortLatency();
    {
        Simulator sim(hours);
        if (sim.port.isEmpty())
            return 1;
        cancelLatency(sim.port);
    }
    Simulator sim(hours);
    fullHourlyRead(sim.port, hours);
    return 0;
}
