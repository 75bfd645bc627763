// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocks_file.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/regular_file.h"
#include "data_file_io.h"

namespace kelvo {
namespace {

// Only the eight letters are written and compared; kMagicSize leaves out the array's terminating
// zero.
constexpr char kMagic[] = "KELVOBLK";
constexpr qsizetype kMagicSize = 8;
// Written low byte first (bytes 8 and 9), unlike the addresses, which go high byte first.
constexpr std::uint16_t kFormatVersion = 1;
// The most blocks a read can bring: both headers, the pointer and a whole memory, with room to
// spare; anything much larger is no blocks file and is not read whole.
constexpr qsizetype kLargestBlocksFile = kBlocksFileLeadSize + 2048 * kBlocksFileEntrySize;

// Big-endian: 0x1234 is appended as 0x12, then 0x34.
void putHighFirst(QByteArray& bytes, std::uint16_t value) {
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

// Each byte is widened as unsigned before the shift, so a byte of 0x80 or more is not
// sign-extended; the caller keeps `at + 1` within the bytes.
std::uint16_t highFirst(QByteArrayView bytes, qsizetype at) {
    return std::uint16_t(std::uint8_t(bytes[at]) << 8 | std::uint8_t(bytes[at + 1]));
}

// The number is carried as text in the status: a size, a version or the limit.
Status invalid(Problem problem, qint64 number = 0) {
    return Status::storage(problem, {}, QString::number(number));
}

} // namespace

// The lead is 13 bytes: eight of magic, two of version, one of kind and two of high address; each
// block adds 1 + 2 + kBlockSize. With kBlockSize 64, two blocks give 13 + 2 × 67 = 147 bytes.
QByteArray encodeBlocksFile(const RawBlockSet& set) {
    QByteArray bytes;
    bytes.reserve(kBlocksFileLeadSize + qsizetype(set.blocks.size()) * kBlocksFileEntrySize);
    bytes.append(kMagic, kMagicSize);
    bytes.append(char(kFormatVersion & 0xFF));
    bytes.append(char(kFormatVersion >> 8));
    bytes.append(char(set.kind));
    putHighFirst(bytes, set.highAddress);
    for (const RawBlock& block : set.blocks) {
        bytes.append(char(block.selector));
        putHighFirst(bytes, block.address);
        bytes.append(reinterpret_cast<const char*>(block.bytes.data()), kBlockSize);
    }
    return bytes;
}

// Every check runs before `set` is touched, so a refused file leaves it as it was. A 13-byte file
// is a set with no blocks. With 90 bytes, (90 − 13) % 67 = 10, so the result is BlocksLengthWrong.
Status decodeBlocksFile(QByteArrayView bytes, RawBlockSet& set) {
    if (bytes.size() < kBlocksFileLeadSize)
        return invalid(Problem::BlocksTooShort, bytes.size());
    if (bytes.first(kMagicSize) != QByteArrayView(kMagic, kMagicSize))
        return invalid(Problem::BlocksUnsigned);
    const int version = std::uint8_t(bytes[8]) | std::uint8_t(bytes[9]) << 8;
    if (version != kFormatVersion)
        return invalid(Problem::BlocksVersionUnknown, version);
    if ((bytes.size() - kBlocksFileLeadSize) % kBlocksFileEntrySize != 0)
        return invalid(Problem::BlocksLengthWrong, bytes.size());
    set.kind = std::uint8_t(bytes[10]);
    set.highAddress = highFirst(bytes, 11);
    // Without the clear, the blocks would be added after whatever `set` already held.
    set.blocks.clear();
    for (qsizetype at = kBlocksFileLeadSize; at < bytes.size(); at += kBlocksFileEntrySize) {
        RawBlock block;
        block.selector = std::uint8_t(bytes[at]);
        block.address = highFirst(bytes, at + 1);
        std::copy_n(bytes.data() + at + 3, kBlockSize, block.bytes.begin());
        set.blocks.push_back(block);
    }
    return {};
}

// completeBaseName drops only the last suffix: "a.b.kvd" gives "a.b.blocks" in the same folder.
QString blocksPathFor(const QString& dataFile) {
    const QFileInfo info(dataFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".blocks"));
}

QString blocksBackupPathFor(const QString& dataFile, const QString& dataFolder) {
    return QDir(dataFolder)
        .absoluteFilePath(QFileInfo(dataFile).completeBaseName() + QStringLiteral(".blocks.BAK"));
}

// The size is checked before reading, and the read asks for one byte past the limit. A file that
// grew after it was opened is still refused rather than cut off and decoded.
Result<RawBlockSet> loadBlocksFile(const QString& fileName) {
    Result<RawBlockSet> loaded;
    QFile file;
    qint64 size = 0;
    switch (openRegularFile(fileName, file, nullptr, &size)) {
    case RegularFileOpen::Opened:
        break;
    case RegularFileOpen::NotRegular:
        // Only the not-regular case names the file; other open failures carry no name.
        loaded.status = {StatusCode::StorageFailed, Problem::FileNotOpened, fileName, {}, {},
                         Problem::NotRegularFile};
        return loaded;
    default:
        loaded.status = Status::storage(Problem::FileNotOpened, {});
        return loaded;
    }
    if (size > kLargestBlocksFile) {
        loaded.status = invalid(Problem::BlocksTooLarge, kLargestBlocksFile);
        return loaded;
    }
    const QByteArray bytes = file.read(kLargestBlocksFile + 1);
    if (file.error() != QFileDevice::NoError)
        loaded.status = Status::storage(Problem::FileNotOpened, {});
    else if (bytes.size() > kLargestBlocksFile)
        loaded.status = invalid(Problem::BlocksTooLarge, kLargestBlocksFile);
    else
        loaded.status = decodeBlocksFile(bytes, loaded.value);
    return loaded;
}

} // namespace kelvo
