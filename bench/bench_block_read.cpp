// Block reads at line rate against kelvo-meter-sim on a pseudo-terminal: wall time over the
// protocol floor, and processor time over wall time. Run: build/bench/bench_block_read [blocks]
#include <sys/resource.h>
#include <time.h>

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "link/meter_link.h"
#include "link/port_table.h"
#include "link/serial_port_backend.h"
#include "protocol/block_transfer.h"
#include "protocol/meter_line.h"
#include "sim/pty_meter.h"

using namespace kelvo;

namespace {

// Four confirmed bytes of three line bytes and a 20 ms wait each, 64 data and 2 checksum bytes.
constexpr double kFloorMs = 4 * (3 * kLineByteMs + 20) + 66 * kLineByteMs;

// User plus system CPU time of this process so far, in milliseconds, from getrusage.
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Opens the port, reads blocks of hourly memory one after another, and prints wall and CPU time
// against the protocol floor; it returns false on any failure, which ends the run.
bool measure(const QString& port, int blocks) {
    MeterLink link(std::make_unique<SerialPortBackend>());
    if (!link.openPort(PortTable().resolve(port), kMeterLine).ok())
        return false;
    Block block;
    const double cpuStart = processCpuMs();
    QElapsedTimer wall;
    wall.start();
    for (int k = 0; k < blocks; ++k) {
        // Addresses step by 64 from 64 and wrap after 511 blocks: k = 0 reads 64, k = 510 reads
        // 32704, and k = 511 reads 64 again.
        if (!readBlock(link, kHourlyMemory, std::uint16_t(64 + 64 * (k % 511)), block).ok()) {
            std::fprintf(stderr, "block %d failed\n", k);
            return false;
        }
    }
    const double wallMs = double(wall.nsecsElapsed()) / 1e6;
    const double cpuMs = processCpuMs() - cpuStart;
    link.closePort();
    const double floorMs = kFloorMs * blocks;
    std::printf("%4d block(s): wall %9.1f ms, floor %9.1f ms, wall/floor %.3f (goal <= 1.05); "
                "cpu %7.1f ms, cpu/wall %.4f (goal <= 0.05)\n",
                blocks, wallMs, floorMs, wallMs / floorMs, cpuMs, cpuMs / wallMs);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int blocks = argc > 1 ? std::atoi(argv[1]) : 100;
    const QString sim = QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../apps/kelvo-meter-sim/kelvo-meter-sim");
    QProcess meter;
    meter.start(sim, {QStringLiteral("--line-rate")});
    // The simulator prints its terminal path as its first line; 10 s without output counts as a
    // failed start.
    if (!meter.waitForReadyRead(10000)) {
        std::fprintf(stderr, "kelvo-meter-sim did not start\n");
        return 1;
    }
    const QString port = QString::fromLocal8Bit(meter.readLine()).trimmed();
    // A single block is measured first, then the requested count; && skips the second measure when
    // the first fails.
    const bool ok = measure(port, 1) && measure(port, blocks);
    meter.terminate();
    meter.waitForFinished();
    return ok ? 0 : 1;
}
