#pragma once

#include <QStringList>

#include "protocol/header_reader.h"

namespace kelvo {

// The heading and the four rows of 16 bytes that show one 64-byte block as hexadecimal.
QStringList dumpBlockLines(const std::uint8_t* block);

// The whole dump: "Flash #0" with the hourly block, then "Flash #1" with the daily block.
QStringList dumpTextLines(const DumpBytes& bytes);

} // namespace kelvo
