#pragma once

#include <cstdint>
#include <optional>

#include "archive_record.h"
#include "variant.h"

namespace kelvo {

constexpr int kRecordSize = 32;
constexpr double kBatteryVoltsPerUnit = 0.0214647888;
constexpr int kAmbientOffset = 103;
// Every R3K value in the meter's float format carries this correction.
constexpr double kR3kValueScale = 1.000002550006528;

// Day byte of a raw record: 1..31 is a written record; 0xFF marks the end of the archive.
constexpr bool isRecordDay(std::uint8_t day) {
    return day >= 1 && day <= 31;
}
constexpr std::uint8_t kEndMarker = 0xFF;

// Fills `record` from 32 raw bytes, laid out by `variant`. With no variant (a card cell may
// name none) only the date, hour, ambient temperature and battery voltage are filled.
void decodeRecord(const std::uint8_t* raw, std::optional<Variant> variant, ArchiveRecord& record);

} // namespace kelvo
