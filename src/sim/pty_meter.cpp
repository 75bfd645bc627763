#include "pty_meter.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kelvo {

PtyMeter::PtyMeter(std::unique_ptr<SimulatedMeter> meter, bool lineRate)
    : PtyMeter(std::move(meter), LinePace{lineRate, 0}) {}

PtyMeter::PtyMeter(std::unique_ptr<SimulatedMeter> meter, const LinePace& pace)
    : meter_(std::move(meter)), pace_(pace) {}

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
    // A pseudo-terminal has no far end that could go: it serves until stopped or hung up.
    if (serveLine(master_, *meter_, pace_, stopping_) != LineEnd::HungUp)
        return;
    // What the program sees of a pulled cable or adapter: its end of the line hangs up. The
    // slave end stays open here, so only the master can go.
    ::close(master_);
    master_ = -1;
    if (onHangUp_)
        onHangUp_();
}

} // namespace kelvo
