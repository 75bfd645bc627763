#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "common/status.h"

namespace kelvo {

// "config.kvc": the band layout of the main window's left tool bar and the data window's
// splitter position, kept between runs in the data folder.
inline const QString kSettingsFileName = QStringLiteral("config.kvc");
constexpr qsizetype kLayoutSettingsSize = 16;

struct LayoutSettings {
    // One byte per band, in band order: non-zero when the band starts a new column.
    std::array<std::uint8_t, 12> bandBreaks{};
    std::int32_t splitterTop = 0;
};

QByteArray encodeLayoutSettings(const LayoutSettings& settings);
// Bytes missing at the end of a short image count as zero.
LayoutSettings decodeLayoutSettings(QByteArrayView image);

// False when the file does not exist or cannot be read; `settings` is then untouched.
bool readLayoutSettings(const QString& path, LayoutSettings& settings);
// Replaces the file, on the disk when this returns Ok; StorageFailed with a message otherwise.
Status writeLayoutSettings(const QString& path, const LayoutSettings& settings);

} // namespace kelvo
