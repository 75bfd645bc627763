// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_serving.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace kelvo {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 50;

// The time of one byte on the line at `baudRate`, kLineByteMs at the meter's own rate.
Clock::duration byteTimeAt(int baudRate) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(kLineByteMs * kLineBaudRate / baudRate));
}

bool isSocket(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

// A client that hangs up while the meter answers is a closed line, not the end of the
// simulator: a socket is written without SIGPIPE.
bool writeAll(int fd, bool socket, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count =
            socket ? ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                   : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        done += std::size_t(count);
    }
    return true;
}

// Sends the flood until the far end goes away or the serving stops. Whatever comes in is
// dropped, so the client's writes never block on a full buffer.
LineEnd floodLine(int fd, bool socket, FaultPlan::Flood flood, const std::atomic<bool>& stopping) {
    std::vector<std::uint8_t> chunk(4096, 0);
    if (flood == FaultPlan::Flood::TelnetNops) {
        for (std::size_t i = 0; i + 1 < chunk.size(); i += 2) {
            chunk[i] = 0xFF;     // IAC
            chunk[i + 1] = 0xF1; // NOP
        }
    }
    std::size_t offset = 0;
    std::uint8_t incoming[256];
    while (!stopping) {
        pollfd polled{fd, POLLIN | POLLOUT, 0};
        if (::poll(&polled, 1, kPollMs) <= 0)
            continue;
        if (polled.revents & (POLLHUP | POLLERR))
            return LineEnd::Closed;
        if (polled.revents & POLLIN) {
            const ssize_t count = ::read(fd, incoming, sizeof incoming);
            if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN))
                return LineEnd::Closed;
        }
        if (polled.revents & POLLOUT) {
            // A write cut short goes on where it stopped: a Telnet command cut in two would
            // turn into data.
            const std::size_t left = chunk.size() - offset;
            const ssize_t count =
                socket ? ::send(fd, chunk.data() + offset, left, MSG_NOSIGNAL | MSG_DONTWAIT)
                       : ::write(fd, chunk.data() + offset, left);
            if (count < 0 && errno != EINTR && errno != EAGAIN)
                return LineEnd::Closed;
            if (count > 0)
                offset = (offset + std::size_t(count)) % chunk.size();
        }
    }
    return LineEnd::Stopped;
}

} // namespace

LineEnd serveLine(int fd, SimulatedMeter& meter, const LinePace& pace,
                  const std::atomic<bool>& stopping, LineProtocol* protocol) {
    // Line timing is the point of this thread: no timer slack on its sleeps.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    const bool paced = pace.lineRate || pace.latencyMs > 0;
    const bool socket = isSocket(fd);
    const Clock::duration latency = std::chrono::milliseconds(pace.latencyMs);
    // Each direction of the line is busy until its last byte has passed.
    Clock::time_point inboundFree = Clock::now();
    Clock::time_point outboundFree = Clock::now();
    std::vector<std::uint8_t> answer;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> reply;
    std::vector<std::uint8_t> wire;
    std::uint8_t incoming[256];
    while (!stopping) {
        pollfd polled{fd, POLLIN, 0};
        if (::poll(&polled, 1, kPollMs) <= 0 || !(polled.revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t count = ::read(fd, incoming, sizeof incoming);
        if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN))
            return LineEnd::Closed;
        if (count < 0)
            continue;
        // Deadlines follow the ideal line, so the lateness of one sleep does not add up.
        const Clock::time_point written = Clock::now();
        data.clear();
        reply.clear();
        for (ssize_t i = 0; i < count; ++i) {
            if (protocol)
                protocol->incoming(incoming[i], data, reply);
            else
                data.push_back(incoming[i]);
        }
        // The converter's own answers are no part of the serial line: they go at once.
        if (!writeAll(fd, socket, reply))
            return LineEnd::Closed;
        const Clock::duration byteTime =
            pace.lineRate ? byteTimeAt(protocol ? protocol->baudRate() : kLineBaudRate)
                          : Clock::duration::zero();
        for (std::size_t i = 0; i < data.size() && !stopping; ++i) {
            if (paced) {
                inboundFree = std::max(inboundFree, written + latency) + byteTime;
                std::this_thread::sleep_until(inboundFree);
            }
            answer.clear();
            meter.receive(data[i], answer);
            for (std::uint8_t byte : answer) {
                if (paced) {
                    outboundFree = std::max(outboundFree, inboundFree) + byteTime;
                    std::this_thread::sleep_until(outboundFree + latency);
                }
                wire.clear();
                if (protocol)
                    protocol->outgoing(byte, wire);
                else
                    wire.push_back(byte);
                if (!writeAll(fd, socket, wire))
                    break;
            }
            if (meter.hungUp())
                return LineEnd::HungUp;
            if (const FaultPlan::Flood flood = meter.flood(); flood != FaultPlan::Flood::None)
                return floodLine(fd, socket, flood, stopping);
        }
    }
    return LineEnd::Stopped;
}

} // namespace kelvo
