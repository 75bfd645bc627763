#include "serial_port_backend.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>

#include "cancel_flag.h"
#include "port_table.h"

namespace kelvo {
namespace {

constexpr int kWriteTimeoutMs = 1000;
// Reads wait in slices this long so that a cancel is noticed promptly.
constexpr int kReadSliceMs = 10;

// An error after which the port is of no more use: the device was unplugged or hung up.
bool portGone(QSerialPort::SerialPortError error) {
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}

QSerialPort::Parity serialParity(LineSettings::Parity parity) {
    switch (parity) {
    case LineSettings::Parity::None:
        break;
    case LineSettings::Parity::Odd:
        return QSerialPort::OddParity;
    case LineSettings::Parity::Even:
        return QSerialPort::EvenParity;
    case LineSettings::Parity::Mark:
        return QSerialPort::MarkParity;
    case LineSettings::Parity::Space:
        return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

QSerialPort::StopBits serialStopBits(LineSettings::StopBits stopBits) {
    switch (stopBits) {
    case LineSettings::StopBits::One:
        break;
    case LineSettings::StopBits::OneAndHalf:
        return QSerialPort::OneAndHalfStop;
    case LineSettings::StopBits::Two:
        return QSerialPort::TwoStop;
    }
    return QSerialPort::OneStop;
}

DeviceNode deviceNode(const QString& device) {
    const QByteArray path = QFile::encodeName(device);
    struct stat node {};
    DeviceNode found;
    found.exists = ::stat(path.constData(), &node) == 0;
    found.accessible = found.exists && ::access(path.constData(), R_OK | W_OK) == 0;
    found.characterDevice = found.exists && S_ISCHR(node.st_mode);
    return found;
}

} // namespace

Problem openFailure(QSerialPort::SerialPortError error, bool opened, const DeviceNode& node) {
    if (!node.exists || error == QSerialPort::DeviceNotFoundError)
        return Problem::DeviceMissing;
    if (!node.accessible)
        return Problem::AccessDenied;
    // A file or a folder is no port; one that opened is there and free. Either way it is the
    // line settings that are not taken.
    if (!node.characterDevice || opened || error == QSerialPort::UnsupportedOperationError)
        return Problem::RefusesSettings;
    // A serial node with no hardware behind it (/dev/ttyS2 on most machines) fails with EIO.
    if (error == QSerialPort::ResourceError)
        return Problem::DeviceMissing;
    // Qt calls a port that another program holds (its lock file, EBUSY) a permission error;
    // the user may open the device, so that is what it is.
    return Problem::PortBusy;
}

SerialPortBackend::SerialPortBackend(const LinkLimits& limits) : limits_(limits) {}

SerialPortBackend::~SerialPortBackend() {
    close();
}

PortOpenResult SerialPortBackend::open(const PortSpec& port, const LineSettings& line,
                                       const CancelFlag& /*cancel*/) {
    close();
    PortOpenResult result;
    result.byteTimeoutMs = limits_.localByteTimeoutMs;
    port_ = std::make_unique<QSerialPort>();
    // The port's lock is named after the device: a link and the device it points at must take
    // the same lock, so the port is opened by its real path.
    port_->setPortName(resolvedDevice(port));
    // Qt would frame any other size as 8 bits without a word: such a line is refused instead.
    const bool knownSize =
        line.dataBits >= QSerialPort::Data5 && line.dataBits <= QSerialPort::Data8;
    const bool configured = port_->open(QIODevice::ReadWrite) &&
                            port_->setBaudRate(line.baudRate) && knownSize &&
                            port_->setDataBits(QSerialPort::DataBits(line.dataBits)) &&
                            port_->setParity(serialParity(line.parity)) &&
                            port_->setStopBits(serialStopBits(line.stopBits));
    if (!configured) {
        result.status = portUnavailable(
            port, openFailure(port_->error(), port_->isOpen(), deviceNode(port.device)));
        close();
        return result;
    }
    setLines(true);
    result.status = {};
    return result;
}

void SerialPortBackend::close() {
    if (!port_)
        return;
    if (port_->isOpen()) {
        setLines(false);
        port_->close();
    }
    port_.reset();
}

void SerialPortBackend::setLines(bool raised) {
    if (!port_ || !port_->isOpen())
        return;
    // Pseudo-terminals and some adapters have no modem lines; that is no failure.
    port_->setRequestToSend(raised);
    port_->setDataTerminalReady(raised);
    port_->clearError();
}

bool SerialPortBackend::write(std::uint8_t byte) {
    if (!port_ || !port_->isOpen())
        return true;
    const char c = char(byte);
    if (port_->write(&c, 1) != 1)
        return !portGone(port_->error());
    if (!port_->waitForBytesWritten(kWriteTimeoutMs))
        return !portGone(port_->error());
    return true;
}

Result<std::uint8_t> SerialPortBackend::read(int timeoutMs, const CancelFlag& cancel) {
    if (!port_ || !port_->isOpen())
        return {cancel.sleepFor(timeoutMs) ? StatusCode::NoAnswer : StatusCode::Cancelled};
    QElapsedTimer elapsed;
    elapsed.start();
    while (!cancel.isSet()) {
        char c = 0;
        if (port_->bytesAvailable() > 0 && port_->getChar(&c))
            return {{}, std::uint8_t(c)};
        const qint64 left = timeoutMs - elapsed.elapsed();
        if (left <= 0)
            return {StatusCode::NoAnswer};
        // A port whose device is gone wakes this wait at once, every time: it must end the
        // read, or the loop would spin until the time limit.
        if (!port_->waitForReadyRead(int(std::min<qint64>(left, kReadSliceMs))) &&
            portGone(port_->error()))
            return {StatusCode::PortLost};
    }
    return {StatusCode::Cancelled};
}

bool SerialPortBackend::discardInput(int /*limitMs*/, const CancelFlag& /*cancel*/) {
    // The driver drops its buffer in one go: a sending line cannot keep this going.
    if (!port_ || !port_->isOpen())
        return true;
    port_->clear(QSerialPort::Input);
    port_->readAll();
    return true;
}

bool SerialPortBackend::wait(int ms, const CancelFlag& cancel) {
    return cancel.sleepFor(ms);
}

} // namespace kelvo
