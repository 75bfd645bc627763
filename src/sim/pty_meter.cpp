#include "pty_meter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kelvo {
namespace {

using Clock = std::chrono::steady_clock;

const auto kByteTime = std::chrono::duration_cast<Clock::duration>(
    std::chrono::duration<double, std::milli>(kLineByteMs));
constexpr int kPollMs = 50;

} // namespace

PtyMeter::PtyMeter(std::unique_ptr<SimulatedMeter> meter, bool lineRate)
    : meter_(std::move(meter)), lineRate_(lineRate) {}

PtyMeter::~PtyMeter() {
    stop();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
}

bool PtyMeter::start(QString& error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error =
            QStringLiteral("posix_openpt: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const char* name = ::ptsname(master_);
    if (!name) {
        error = QStringLiteral("ptsname: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    termios raw{};
    if (slave_ < 0 || ::tcgetattr(slave_, &raw) != 0) {
        error =
            QStringLiteral("%1: %2").arg(slavePath_, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    thread_ = std::thread([this] { serve(); });
    return true;
}

void PtyMeter::stop() {
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
}

void PtyMeter::serve() {
    // Line timing is the point of this thread: no timer slack on its sleeps.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    // Each direction of the line is busy until its last byte has passed.
    Clock::time_point inboundFree = Clock::now();
    Clock::time_point outboundFree = Clock::now();
    std::vector<std::uint8_t> answer;
    std::uint8_t incoming[256];
    while (!stopping_) {
        pollfd fd{master_, POLLIN, 0};
        if (::poll(&fd, 1, kPollMs) <= 0 || !(fd.revents & POLLIN))
            continue;
        const ssize_t count = ::read(master_, incoming, sizeof incoming);
        if (count <= 0)
            continue;
        // Deadlines follow the ideal line, so the lateness of one sleep does not add up.
        const Clock::time_point written = Clock::now();
        for (ssize_t i = 0; i < count && !stopping_; ++i) {
            if (lineRate_) {
                inboundFree = std::max(inboundFree, written) + kByteTime;
                std::this_thread::sleep_until(inboundFree);
            }
            answer.clear();
            meter_->receive(incoming[i], answer);
            for (std::uint8_t byte : answer) {
                if (lineRate_) {
                    outboundFree = std::max(outboundFree, inboundFree) + kByteTime;
                    std::this_thread::sleep_until(outboundFree);
                }
                if (::write(master_, &byte, 1) != 1)
                    break;
            }
            if (meter_->hungUp()) {
                // What the program sees of a pulled cable or adapter: its end of the line
                // hangs up. The slave end stays open here, so only the master can go.
                ::close(master_);
                master_ = -1;
                if (onHangUp_)
                    onHangUp_();
                return;
            }
        }
    }
}

} // namespace kelvo
