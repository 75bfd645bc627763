/*
 * Converts the 16-byte config.kvc image to and from LayoutSettings, and reads or replaces that
 * file. The image holds the 12 band-break bytes at 0 and the splitter position as a little-endian
 * int32 at 12.
 */
#include "layout_settings.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/regular_file.h"
#include "le_fields.h"
#include "safe_write.h"

namespace kelvo {
namespace {

constexpr qsizetype kBandBreaks = 0;
constexpr qsizetype kSplitterTop = 12;

} // namespace

QByteArray encodeLayoutSettings(const LayoutSettings& settings) {
    QByteArray image(kLayoutSettingsSize, '\0');
    le::putBytes(image, kBandBreaks, settings.bandBreaks);
    le::putI32(image, kSplitterTop, settings.splitterTop);
    return image;
}

LayoutSettings decodeLayoutSettings(QByteArrayView image) {
    // A longer image is cut to 16 bytes and a shorter one is padded with zeros. A 5-byte file thus
    // yields five band bytes, zeros for the rest, and splitterTop 0.
    QByteArray full = image.first(std::min(image.size(), kLayoutSettingsSize)).toByteArray();
    full.append(kLayoutSettingsSize - full.size(), '\0');
    LayoutSettings settings;
    le::getBytes(full, kBandBreaks, settings.bandBreaks);
    settings.splitterTop = le::getI32(full, kSplitterTop);
    return settings;
}

bool readLayoutSettings(const QString& path, LayoutSettings& settings) {
    QFile file;
    if (openRegularFile(path, file) != RegularFileOpen::Opened)
        return false;
    // At most 16 bytes are read, and a short file is accepted; only a read error rejects it,
    // before settings is touched.
    const QByteArray image = file.read(kLayoutSettingsSize);
    if (file.error() != QFileDevice::NoError)
        return false;
    settings = decodeLayoutSettings(image);
    return true;
}

Status writeLayoutSettings(const QString& path, const LayoutSettings& settings) {
    const Status written =
        writeFileSafely(path, encodeLayoutSettings(settings), WriteMode::Replace);
    // A failed write keeps its cause but is reported as SettingsNotWritten.
    return written.ok() ? written : written.as(Problem::SettingsNotWritten);
}

} // namespace kelvo
