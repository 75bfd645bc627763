#include "layout_settings.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "le_fields.h"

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
    QByteArray full = image.first(std::min(image.size(), kLayoutSettingsSize)).toByteArray();
    full.append(kLayoutSettingsSize - full.size(), '\0');
    LayoutSettings settings;
    le::getBytes(full, kBandBreaks, settings.bandBreaks);
    settings.splitterTop = le::getI32(full, kSplitterTop);
    return settings;
}

bool readLayoutSettings(const QString& path, LayoutSettings& settings) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray image = file.read(kLayoutSettingsSize);
    if (file.error() != QFileDevice::NoError)
        return false;
    settings = decodeLayoutSettings(image);
    return true;
}

bool writeLayoutSettings(const QString& path, const LayoutSettings& settings) {
    if (QFileInfo::exists(path))
        QFile::remove(path);
    QFile file(path);
    const QByteArray image = encodeLayoutSettings(settings);
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size())
        return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

} // namespace kelvo
