/*
 * Reads, edits and writes a meter's description: a fixed-size image with an address slot followed
 * by an owner slot, each holding CP1251 text padded with zeros. Text going in is put on one line
 * and limited to one byte less than its slot. updateDescription holds a lock file beside the
 * description, rereads it, replaces only the texts it is given and writes the whole image with
 * writeFileSafely. The caller's copy takes the new image only after the write succeeds.
 */
#include "device_description.h"

#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/cp1251.h"
#include "common/regular_file.h"
#include "file_lock.h"
#include "safe_write.h"

namespace kelvo {
namespace {

// Another program editing the same meter holds the lock for a moment only.
constexpr int kDescriptionLockWaitMs = 10000;

constexpr qsizetype kAddressOffset = 0;
constexpr qsizetype kOwnerOffset = kAddressSlotSize;

// The search covers slotSize − 1 bytes. In an 8-byte slot, "ABC" followed by zeros gives "ABC",
// and eight non-zero bytes give only the first seven.
QString slotText(const DeviceDescription& d, qsizetype offset, qsizetype slotSize) {
    const auto* begin = reinterpret_cast<const char*>(d.image.data()) + offset;
    // A slot without terminator still ends one byte early, as the longest text the program
    // writes does.
    const void* end = std::memchr(begin, 0, std::size_t(slotSize - 1));
    const qsizetype length = end ? static_cast<const char*>(end) - begin : slotSize - 1;
    return fromCp1251(QByteArrayView(begin, length));
}

// CRLF is replaced first so that it becomes one space, not two; each other break or tab then
// becomes one space.
QString singleLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

// The whole slot is zeroed first, so no tail of a longer old text stays behind. The encoder is
// given slotSize − 1 as its limit, leaving the last byte zero. The result reports whether the text
// was cut and whether characters were replaced.
TextFit putSlotText(DeviceDescription& d, qsizetype offset, qsizetype slotSize,
                    const QString& text) {
    const Cp1251Text encoded = toCp1251(singleLine(text), slotSize - 1);
    std::uint8_t* slot = d.image.data() + offset;
    std::memset(slot, 0, std::size_t(slotSize));
    std::memcpy(slot, encoded.bytes.constData(), std::size_t(encoded.bytes.size()));
    return {encoded.cut, encoded.replaced};
}

} // namespace

QString descriptionAddress(const DeviceDescription& description) {
    return slotText(description, kAddressOffset, kAddressSlotSize);
}

QString descriptionOwner(const DeviceDescription& description) {
    return slotText(description, kOwnerOffset, kOwnerSlotSize);
}

DescriptionFit setDescriptionTexts(DeviceDescription& description, const QString& address,
                                   const QString& owner) {
    DescriptionFit fit;
    fit.address = putSlotText(description, kAddressOffset, kAddressSlotSize, address);
    fit.owner = putSlotText(description, kOwnerOffset, kOwnerSlotSize, owner);
    return fit;
}

// The result is empty when nothing was cut or replaced; the lengths named are the usable slot
// sizes.
QString descriptionFitWarning(const DescriptionFit& fit) {
    QStringList lines;
    if (fit.address.cut)
        lines << QStringLiteral("Адрес сокращен до %1 знаков.").arg(kAddressSlotSize - 1);
    if (fit.owner.cut)
        lines << QStringLiteral("Владелец сокращен до %1 знаков.").arg(kOwnerSlotSize - 1);
    if (fit.address.replaced || fit.owner.replaced)
        lines << QStringLiteral("Знаки, которых нет в кодовой странице 1251, заменены на \"?\".");
    return lines.join(QLatin1Char('\n'));
}

QString descriptionFileName(const QString& meterText) {
    return meterText + QStringLiteral(".info");
}

// `refusal` is set only for a path that is not a regular file, so a missing file gives false with
// `refusal` untouched. A file shorter than kDescriptionSize leaves the rest of the image zero, and
// on failure `description` keeps its content.
bool readDescription(const QString& path, DeviceDescription& description, QString* refusal) {
    QFile file;
    const RegularFileOpen opened = openRegularFile(path, file);
    if (opened == RegularFileOpen::NotRegular && refusal)
        *refusal = notRegularFileMessage(path);
    if (opened != RegularFileOpen::Opened)
        return false;
    const QByteArray bytes = file.read(kDescriptionSize);
    if (file.error() != QFileDevice::NoError)
        return false;
    description.image.fill(0);
    std::memcpy(description.image.data(), bytes.constData(), std::size_t(bytes.size()));
    return true;
}

Status writeDescription(const QString& path, const DeviceDescription& description) {
    const QByteArray bytes(reinterpret_cast<const char*>(description.image.data()),
                           kDescriptionSize);
    const Status written = writeFileSafely(path, bytes, WriteMode::Replace);
    // Any write failure is reported as DescriptionNotWritten.
    return written.ok() ? written : written.as(Problem::DescriptionNotWritten);
}

Status updateDescription(const QString& path, const QString* address, const QString* owner,
                         DeviceDescription& description, DescriptionFit& fit) {
    FileLock lock(path + QStringLiteral(".lock"));
    QString cause;
    // The lock waits up to kDescriptionLockWaitMs before answering Busy, and it is held for as
    // long as `lock` lives.
    switch (lock.lock(kDescriptionLockWaitMs, cause)) {
    case FileLock::Outcome::Locked:
        break;
    case FileLock::Outcome::Busy:
        return Status::storage(Problem::DescriptionBusy, QFileInfo(path).absoluteFilePath());
    case FileLock::Outcome::Failed:
        return Status::storage(Problem::DescriptionNotWritten, QFileInfo(path).absoluteFilePath(),
                               cause);
    }
    // A missing file is not a refusal: the update goes on from `description` as the caller passed
    // it.
    if (QString refusal; !readDescription(path, description, &refusal) && !refusal.isEmpty())
        return {StatusCode::StorageFailed, refusal};
    // The edit goes into a copy, so a failed write leaves `description` with its old content.
    DeviceDescription changed = description;
    // A null text keeps the current one, which is encoded again through the same one-line rule and
    // length limit.
    fit = setDescriptionTexts(changed, address ? *address : descriptionAddress(description),
                              owner ? *owner : descriptionOwner(description));
    Status written = writeDescription(path, changed);
    if (written.ok())
        description = changed;
    return written;
}

} // namespace kelvo
