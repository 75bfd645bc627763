#pragma once

#include <cstdint>
#include <vector>

#include <QDate>
#include <QString>
#include <QTime>

#include "protocol/variant.h"

namespace kelvo {

constexpr int kMemorySize = 32768;
// Record slots after block 0; one is left free so the daily pointer stays below 32768.
constexpr int kMaxGeneratedRecords = 1021;

// The two memories of a meter: the daily one (block 0 carries the archive pointer) and the
// hourly one (block 0 is the header).
struct MeterImages {
    std::vector<std::uint8_t> daily = std::vector<std::uint8_t>(kMemorySize, 0xFF);
    std::vector<std::uint8_t> hourly = std::vector<std::uint8_t>(kMemorySize, 0xFF);
};

struct ImageOptions {
    Variant variant = Variant::R1K;
    QDate today = QDate::currentDate();
    QTime now = QTime::currentTime();
    int days = 60;       // daily records, the newest dated today
    int hours = 24 * 10; // hourly records, the newest at the last full hour before `now`
    int meterNumber = 1234;
};

// A plausible meter: rising totals, seasonal temperatures, a fresh battery.
MeterImages generateMeterImages(const ImageOptions& options);

// Reads a memory image file of at most 32768 bytes (a shorter one reads as erased beyond its
// end); false with a message when it cannot be used.
bool loadMemoryImage(const QString& path, std::vector<std::uint8_t>& memory, QString& error);

} // namespace kelvo
