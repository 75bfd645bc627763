#include "simulated_card.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "card/card_bus.h"

namespace kelvo {
namespace {

constexpr std::uint8_t kDataLine = 0x01;
constexpr std::uint8_t kClockLine = 0x02;
constexpr std::uint8_t kStatusDataLine = 0x40;

QString systemCause() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

SimulatedCard::SimulatedCard(const QString& folder) : folder_(folder) {}

SimulatedCard::~SimulatedCard() = default;

QString SimulatedCard::chipFileName(const QString& folder, int chip) {
    return QDir(folder).filePath(QStringLiteral("chip%1.bin").arg(chip));
}

bool SimulatedCard::registerPorts() {
    failure_.clear();
    chips_.clear();
    operations_ = 0;
    lines_ = 0x0F;
    if (!QFileInfo(folder_).isDir()) {
        failure_ = QStringLiteral("Папка карты %1 не найдена").arg(folder_);
        return false;
    }
    for (int chip = kFirstChip; chip <= kLastChip; ++chip) {
        if (!loadChip(chip)) {
            chips_.clear();
            return false;
        }
    }
    registered_ = true;
    return true;
}

bool SimulatedCard::loadChip(int chip) {
    const QString path = chipFileName(folder_, chip);
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure_ = QStringLiteral("Не удается открыть %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.read(kCellSize + 1);
    if (bytes.size() != kCellSize) {
        failure_ = QStringLiteral("Файл %1: %2 байт, а нужно %3")
                       .arg(path)
                       .arg(bytes.size())
                       .arg(kCellSize);
        return false;
    }
    chips_.push_back(std::make_unique<EepromChip>(
        chipAddress(chip), std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
        [this, chip](const auto& written) { return storeBytes(chip, written); }));
    return true;
}

void SimulatedCard::unregisterPorts() {
    chips_.clear();
    registered_ = false;
}

std::uint8_t SimulatedCard::readByte(PortRegister port) {
    ++operations_;
    if (port != PortRegister::Status)
        return lines_;
    bool high = lines_ & kDataLine;
    for (const auto& chip : chips_)
        high = high && chip->dataReleased();
    return high ? kStatusDataLine : 0;
}

void SimulatedCard::writeByte(PortRegister port, std::uint8_t value) {
    ++operations_;
    if (port != PortRegister::Data || !registered_)
        return;
    lines_ = value;
    for (const auto& chip : chips_)
        chip->setLines(value & kClockLine, value & kDataLine);
}

bool SimulatedCard::storeBytes(int chip, const std::vector<std::pair<int, std::uint8_t>>& bytes) {
    // Written in place, each byte where it belongs, and synced before the chip takes it.
    const QString path = chipFileName(folder_, chip);
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        failure_ = QStringLiteral("Не удается открыть %1: %2").arg(path, systemCause());
        return false;
    }
    bool ok = true;
    for (const auto& [address, value] : bytes) {
        const char byte = char(value);
        if (::lseek(fd, address, SEEK_SET) != address || ::write(fd, &byte, 1) != 1) {
            ok = false;
            break;
        }
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (!ok)
        failure_ = QStringLiteral("Не удается записать %1: %2").arg(path, systemCause());
    if (::close(fd) != 0 && ok) {
        failure_ = QStringLiteral("Не удается записать %1: %2").arg(path, systemCause());
        ok = false;
    }
    return ok;
}

} // namespace kelvo
