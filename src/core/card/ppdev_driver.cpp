/*
 * Drives a parallel port through Linux ppdev ioctls on a device file that registerPorts opens and
 * claims. Only the data register is written and only the status register read; other registers,
 * and any access while the port is closed, are ignored. Failing calls become a Status for
 * failure(), sorted by errno, and every bus pause is a fixed 5 µs monotonic sleep.
 */
#include "ppdev_driver.h"

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "common/system_cause.h"

namespace kelvo {
namespace {

// The chips need a few microseconds around the start and stop conditions and before a
// transaction; every other line change is paced by the port access itself (about 1 us).
constexpr long kPauseNanoseconds = 5000;

// Sleeps until an absolute monotonic deadline, so a signal that interrupts the sleep resumes
// toward the same wake time instead of starting over.
void sleepMonotonic(long nanoseconds) {
    timespec wake{};
    clock_gettime(CLOCK_MONOTONIC, &wake);
    wake.tv_nsec += nanoseconds;
    // One carry suffices since the pause is under a second: 999,998,000 ns plus 5,000 gives 3,000
    // ns of the next second.
    if (wake.tv_nsec >= 1000000000L) {
        wake.tv_nsec -= 1000000000L;
        ++wake.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
    }
}

} // namespace

PpdevDriver::PpdevDriver(const QString& devicePath) : devicePath_(devicePath) {}

PpdevDriver::~PpdevDriver() {
    unregisterPorts();
}

void PpdevDriver::fail(StatusCode code, const char* step) {
    // errno is read before anything else can change it; registerPorts therefore calls this before
    // close().
    const int error = errno;
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        failure_ = {code, Problem::CardPortMissing, devicePath_};
        return;
    case EACCES:
    case EPERM:
        failure_ = {code, Problem::CardPortDenied, devicePath_};
        return;
    default:
        failure_ = {code, Problem::CardPortFailed, devicePath_, QString::fromLatin1(step),
                    systemCause(error)};
    }
}

bool PpdevDriver::registerPorts() {
    // An already open port stays claimed; a second registration changes nothing.
    if (fd_ >= 0)
        return true;
    failure_ = {};
    const QByteArray path = devicePath_.toLocal8Bit();
    fd_ = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        fail(StatusCode::CardUnavailable, "open");
        return false;
    }
    if (::ioctl(fd_, PPCLAIM) != 0) {
        fail(StatusCode::CardUnavailable, "PPCLAIM");
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

void PpdevDriver::unregisterPorts() {
    if (fd_ < 0)
        return;
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
    fd_ = -1;
}

std::uint8_t PpdevDriver::readByte(PortRegister port) {
    unsigned char value = 0xFF;
    if (fd_ < 0 || port != PortRegister::Status)
        return value;
    if (::ioctl(fd_, PPRSTATUS, &value) != 0)
        fail(StatusCode::CardFailed, "PPRSTATUS");
    return value;
}

void PpdevDriver::writeByte(PortRegister port, std::uint8_t value) {
    if (fd_ < 0 || port != PortRegister::Data)
        return;
    unsigned char data = value;
    if (::ioctl(fd_, PPWDATA, &data) != 0)
        fail(StatusCode::CardFailed, "PPWDATA");
}

void PpdevDriver::pause(BusPause) {
    sleepMonotonic(kPauseNanoseconds);
}

} // namespace kelvo
