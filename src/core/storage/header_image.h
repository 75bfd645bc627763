#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include "protocol/meter_header.h"

namespace kelvo {

// The header at the start of every data file: the image of `MeterHeader`.
constexpr qsizetype kHeaderImageSize = 112;

QByteArray encodeHeaderImage(const MeterHeader& header);
// Reads the first kHeaderImageSize bytes; false (and `header` untouched) when there are fewer.
bool decodeHeaderImage(QByteArrayView image, MeterHeader& header);

} // namespace kelvo
