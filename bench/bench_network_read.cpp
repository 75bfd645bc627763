// SPDX-License-Identifier: GPL-3.0-or-later
// A full hourly read through socket:// against the same read through a pseudo-terminal, both at
// line rate and side by side; the same read behind a link with latency against the protocol's
// floor there; and how long a dropped, a refused and a never-completing connection take to end
// a request.
// Run: build/bench/bench_network_read [hours [latency-hours]]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "keeping/stored_history_read.h"
#include "link/any_port_backend.h"
#include "link/meter_link.h"
#include "link/network_port_backend.h"
#include "link/port_table.h"
#include "messages/status_messages.h"
#include "protocol/archive_request.h"
#include "protocol/block_transfer.h"
#include "protocol/meter_line.h"
#include "sim/meter_images.h"
#include "sim/network_meter.h"
#include "sim/pty_meter.h"

using namespace kelvo;

namespace {

// The protocol's own time at a latency of `latencyMs` each way: a confirmed byte waits for its
// echo's round trip, a block for the 'R' to arrive and its 65 bytes to come back.
double confirmedMs(double latencyMs) {
    return 3 * kLineByteMs + 20 + 2 * latencyMs;
}
double blockFloorMs(double latencyMs) {
    return 4 * confirmedMs(latencyMs) + 2 * latencyMs + 66 * kLineByteMs;
}
double readFloorMs(int hours, double latencyMs) {
    const int blocks = std::min(hours / 2 + 1, kRecordBlocks);
    const double header =
        2 * blockFloorMs(latencyMs) + confirmedMs(latencyMs) + 4 * kLineByteMs + 2 * latencyMs;
    return header + kLinesDownMs + 100 + blocks * blockFloorMs(latencyMs);
}

double threadCpuMs() {
    clockid_t clock{};
    pthread_getcpuclockid(pthread_self(), &clock);
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Timed {
    ArchiveReading reading;
    double wallMs = 0;
    double cpuMs = 0;
};

// One hourly read on a Qt thread of its own, timed by the wall and by the thread's processor.
std::unique_ptr<QThread> startRead(const QString& port, Timed& out, int byteTimeoutMs = 0) {
    return std::unique_ptr<QThread>(QThread::create([port, &out, byteTimeoutMs] {
        MeterLink link(std::make_unique<AnyPortBackend>());
        link.setByteTimeoutOverride(byteTimeoutMs);
        ArchiveRequest request;
        request.kind = kAllHourly;
        const double cpuStart = threadCpuMs();
        QElapsedTimer wall;
        wall.start();
        out.reading =
            readJoiningStoredHistory(link, PortTable().resolve(port), request, MeterHeader{}, {});
        out.wallMs = double(wall.nsecsElapsed()) / 1e6;
        out.cpuMs = threadCpuMs() - cpuStart;
    }));
}

std::unique_ptr<SimulatedMeter> meterWith(int hours, FaultPlan faults = {}) {
    ImageOptions options;
    options.hours = hours;
    return std::make_unique<SimulatedMeter>(generateMeterImages(options), faults);
}

std::unique_ptr<NetworkMeter> listening(std::unique_ptr<SimulatedMeter> meter,
                                        const LinePace& pace) {
    auto server = std::make_unique<NetworkMeter>(std::move(meter), pace);
    QString error;
    if (!server->start(*parseListenAddress(QStringLiteral("socket://127.0.0.1:0")), error)) {
        std::printf("listen: %s\n", qPrintable(error));
        return nullptr;
    }
    return server;
}

void socketAgainstPty(int hours) {
    PtyMeter pty(meterWith(hours), true);
    QString error;
    if (!pty.start(error)) {
        std::printf("pty: %s\n", qPrintable(error));
        return;
    }
    const auto network = listening(meterWith(hours), LinePace{true, 0});
    if (!network)
        return;
    Timed overPty;
    Timed overSocket;
    const auto ptyRead = startRead(pty.slavePath(), overPty);
    const auto socketRead = startRead(network->url(), overSocket);
    ptyRead->start();
    socketRead->start();
    ptyRead->wait();
    socketRead->wait();
    std::printf("full hourly read, side by side: pty %zu records in %.1f s, socket:// %zu records "
                "in %.1f s; wall socket/pty %.3f (goal <= 1.02); socket:// cpu %.0f ms, cpu/wall "
                "%.4f (goal <= 0.05)\n",
                overPty.reading.records.size(), overPty.wallMs / 1000,
                overSocket.reading.records.size(), overSocket.wallMs / 1000,
                overSocket.wallMs / overPty.wallMs, overSocket.cpuMs,
                overSocket.cpuMs / overSocket.wallMs);
}

void withLatency(int hours, int latencyMs) {
    const auto network = listening(meterWith(hours), LinePace{true, latencyMs});
    if (!network)
        return;
    Timed read;
    // An echo comes a round trip late: the byte time-out covers it with room to spare.
    const auto thread = startRead(network->url(), read, 2 * latencyMs + kNetworkByteTimeoutMs);
    thread->start();
    thread->wait();
    const double floorMs = readFloorMs(hours, latencyMs);
    std::printf("hourly read at %d ms latency each way: %zu records in %.1f s, protocol floor "
                "%.1f s, wall/floor %.3f\n",
                latencyMs, read.reading.records.size(), read.wallMs / 1000, floorMs / 1000,
                read.wallMs / floorMs);
}

// The converter drops the connection mid-read: from the drop to the end of the request.
void droppedConnection() {
    FaultPlan faults;
    faults.hangUpAfterBlocks = 8;
    const auto network = listening(meterWith(1000, faults), LinePace{true, 0});
    if (!network)
        return;
    QElapsedTimer sinceDrop;
    network->setHangUpHandler([&] { sinceDrop.start(); });
    Timed read;
    const auto thread = startRead(network->url(), read);
    thread->start();
    thread->wait();
    const double ms = double(sinceDrop.nsecsElapsed()) / 1e6;
    std::printf("dropped connection to the end of the request: %.1f ms, ratio to the 1000 ms goal "
                "%.3f (%s, kept %zu records)\n",
                ms, ms / 1000, qPrintable(statusMessage(read.reading.status).text),
                read.reading.records.size());
}

// How long opening a port takes to fail.
void timedOpen(const char* what, const QString& url, double goalMs) {
    MeterLink link(std::make_unique<AnyPortBackend>());
    QElapsedTimer wall;
    wall.start();
    const Status opened = link.openPort(PortTable().resolve(url), kMeterLine);
    const double ms = double(wall.nsecsElapsed()) / 1e6;
    std::printf("%s: %.1f ms, ratio to the %.0f ms goal %.3f (%s)\n", what, ms, goalMs, ms / goalMs,
                qPrintable(opened.cause()));
}

void refusedAndNeverCompleting() {
    quint16 closed = 0;
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        closed = server.serverPort();
    }
    timedOpen("refused connection", QStringLiteral("socket://127.0.0.1:%1").arg(closed), 1000);

    // A listener that never accepts, its backlog filled: the system drops further handshakes.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 0) != 0) {
        std::printf("never-completing connection: no listener\n");
        return;
    }
    std::vector<std::unique_ptr<QTcpSocket>> filling;
    for (int i = 0; i < 4; ++i) {
        filling.push_back(std::make_unique<QTcpSocket>());
        filling.back()->connectToHost(QHostAddress::LocalHost, port);
        filling.back()->waitForConnected(200);
    }
    timedOpen("never-completing connection", QStringLiteral("socket://127.0.0.1:%1").arg(port),
              kConnectLimitMs);
    ::close(listener);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int hours = argc > 1 ? std::atoi(argv[1]) : 1022;
    const int latencyHours = argc > 2 ? std::atoi(argv[2]) : 100;
    refusedAndNeverCompleting();
    droppedConnection();
    withLatency(latencyHours, 50);
    socketAgainstPty(hours);
    return 0;
}
