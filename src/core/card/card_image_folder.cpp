/*
 * Serves a card from image files in a folder. activate loads each chip's file into chips_, reads
 * answer from those loaded images, and a clear writes its byte into the file on disk before
 * changing the loaded image. chips_ is empty before activation and after release, and inside it an
 * empty image stands for a missing chip. chipImage turns both cases into null, which readHeaders
 * and readCell read as 0xFF and storeBytes treats as nothing to write.
 */
#include "card_image_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/regular_file.h"
#include "common/system_cause.h"

namespace kelvo {
namespace {

// Position of a chip in chips_ and in the header list: chip 2 is 0, chip 7 is 5. Callers check the
// range first.
std::size_t chipIndex(int chip) {
    return std::size_t(chip - kFirstChip);
}

bool isChip(int chip) {
    return chip >= kFirstChip && chip <= kLastChip;
}

} // namespace

CardImageFolder::CardImageFolder(const QString& folder) : folder_(folder) {}

QString CardImageFolder::chipFileName(const QString& folder, int chip) {
    return QDir(folder).filePath(QStringLiteral("chip%1.bin").arg(chip));
}

Status CardImageFolder::activate() {
    // Every slot starts empty, so a chip whose file is missing stays missing.
    chips_.assign(kChipCount, CellImage());
    if (!QFileInfo(folder_).isDir())
        return {StatusCode::CardUnavailable, Problem::CardFolderMissing, folder_};
    for (int chip = kFirstChip; chip <= kLastChip; ++chip) {
        const Status loaded = loadChip(chip);
        if (!loaded.ok()) {
            // A failure leaves no partial card: images already loaded are dropped.
            chips_.clear();
            return loaded;
        }
    }
    return {};
}

Status CardImageFolder::loadChip(int chip) {
    const QString path = chipFileName(folder_, chip);
    QFile file;
    QString cause;
    switch (openRegularFile(path, file, &cause)) {
    case RegularFileOpen::Opened:
        break;
    case RegularFileOpen::Missing:
        // A missing file is no error: that chip simply is not on the card.
        return {};
    case RegularFileOpen::NotRegular:
        return {StatusCode::CardUnavailable, Problem::NotRegularFile, path};
    case RegularFileOpen::Failed:
        return {StatusCode::CardUnavailable, Problem::CardFileNotOpened, path, {}, cause};
    }
    // Asking for one byte more than a cell catches a file that is too long as well as one too
    // short: 32769 bytes read is the wrong size, and the size reached becomes the cause.
    const QByteArray bytes = file.read(kCellSize + 1);
    if (bytes.size() != kCellSize)
        return {StatusCode::CardUnavailable,
                Problem::CardFileWrongSize,
                path,
                {},
                QString::number(bytes.size())};
    chips_[chipIndex(chip)].assign(bytes.begin(), bytes.end());
    return {};
}

void CardImageFolder::release() {
    chips_.clear();
}

const CellImage* CardImageFolder::chipImage(int chip) const {
    // A chip outside 2 to 7, a folder not activated and a missing chip all give null.
    if (!isChip(chip) || chips_.empty() || chips_[chipIndex(chip)].empty())
        return nullptr;
    return &chips_[chipIndex(chip)];
}

std::vector<CellHeader> CardImageFolder::readHeaders() {
    std::vector<CellHeader> headers(kChipCount);
    for (int chip = kFirstChip; chip <= kLastChip; ++chip) {
        CellHeader& header = headers[chipIndex(chip)];
        header.fill(0xFF);
        // Headers of missing chips stay all ones, which cardCellKind takes as never written.
        if (const CellImage* image = chipImage(chip))
            std::copy_n(image->begin(), header.size(), header.begin());
    }
    return headers;
}

Status CardImageFolder::readCell(int chip, CellImage& cell, const CellProgress& progress) {
    const CellImage* image = chipImage(chip);
    // A missing chip yields a full cell of 0xFF rather than an error.
    cell.assign(kCellSize, 0);
    // Byte by byte, as the bus would bring them: the progress may stop the read anywhere.
    for (int index = 0; index < kCellSize; ++index) {
        cell[std::size_t(index)] = image ? (*image)[std::size_t(index)] : 0xFF;
        // On cancel the cell keeps its full size; the bytes not yet reached stay 0.
        if (progress && !progress(index))
            return {StatusCode::Cancelled};
    }
    return {};
}

Status CardImageFolder::clearCell(int chip) {
    return storeBytes(chip, {{0, kClearedCellMarker}});
}

Status CardImageFolder::storeBytes(int chip,
                                   const std::vector<std::pair<int, std::uint8_t>>& bytes) {
    // A missing chip takes no writes, and this still reports success.
    if (!chipImage(chip))
        return {};
    // Written in place, each byte where it belongs, and synced before the image takes it; a
    // file that went away is not made again.
    const QString path = chipFileName(folder_, chip);
    const QByteArray name = QFile::encodeName(path);
    // Never waiting on the open: a FIFO put there since the card was activated fails at once.
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {StatusCode::CardFailed, Problem::CardFileNotOpened, path, {}, systemCause(errno)};
    // The type is checked on the opened descriptor, so the check applies to the very file that is
    // written.
    if (struct stat opened{}; ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return {StatusCode::CardFailed, Problem::NotRegularFile, path};
    }
    bool ok = true;
    for (const auto& [address, value] : bytes) {
        const char byte = char(value);
        // Each byte is placed by seeking to its address; a short seek or write stops the loop.
        if (::lseek(fd, address, SEEK_SET) != address || ::write(fd, &byte, 1) != 1) {
            ok = false;
            break;
        }
    }
    if (ok && ::fsync(fd) != 0)
        ok = false;
    // errno is taken before close can change it; a close that fails after good writes still fails
    // the store with its own cause.
    QString cause = ok ? QString() : systemCause(errno);
    if (::close(fd) != 0 && ok) {
        cause = systemCause(errno);
        ok = false;
    }
    if (!ok)
        return {StatusCode::CardFailed, Problem::CardFileNotWritten, path, {}, cause};
    // The loaded image changes only once the file took every byte and was synced.
    CellImage& image = chips_[chipIndex(chip)];
    for (const auto& [address, value] : bytes)
        image[std::size_t(address)] = value;
    return {};
}

} // namespace kelvo
