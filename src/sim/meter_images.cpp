/*
 * Generates synthetic daily and hourly meter memory images from a smooth model of heat totals,
 * volumes and temperatures, and loads stored memory images from files. sampleAt gives the values
 * at a fractional day. writeRecord lays them out for each variant through a table of field offsets
 * and encodings. writeHeader fills the first block of the hourly image with current totals, an
 * hours counter, the meter number and the variant code. generateMeterImages places records after
 * the header block, oldest first, and stores the daily write pointer in bytes 2 and 3.
 */
#include "meter_images.h"

#include <algorithm>
#include <cmath>
#include <span>

#include <QDateTime>
#include <QFile>

#include "protocol/block_transfer.h"
#include "protocol/meter_float.h"
#include "protocol/record_decoder.h"
#include "protocol/variant.h"

namespace kelvo {
namespace {

constexpr double kPi = 3.14159265358979;

// What a meter measures, as running totals and momentary values at a point in time.
struct Sample {
    double heat1, heat2, volume1, volume2, volume3, volume4;
    double supply, back, hotWater, supply2, back2;
    int ambient;
};

// `day` counts days (with fraction) since the meter was installed; the season follows the
// calendar day of the year.
Sample sampleAt(double day, const QDate& date) {
    // The cosine peaks on day 15 and is near -1 in mid-July, so load runs from 0.2 to 1.0 and
    // temperatures fall in summer.
    const double season = std::cos(2 * kPi * (date.dayOfYear() - 15) / 365.0); // 1 in January
    const double load = 0.6 + 0.4 * season;
    Sample s{};
    // Totals grow linearly with the day; heating heat grows faster in winter through load.
    s.heat1 = 120.0 + day * 1.8 * load;
    s.heat2 = 40.0 + day * 0.35;
    s.volume1 = 2500.0 + day * 28.0;
    s.volume2 = 2450.0 + day * 27.4;
    s.volume3 = 800.0 + day * 6.5;
    s.volume4 = 780.0 + day * 6.3;
    // One sine cycle per day swings the temperatures by up to ±1.5 around their seasonal level.
    const double wobble = std::sin(day * 2 * kPi) * 1.5;
    s.supply = 62.0 + 18.0 * season + wobble;
    s.back = 42.0 + 10.0 * season + wobble / 2;
    s.hotWater = 56.0 + wobble;
    s.supply2 = 58.0 + 15.0 * season + wobble;
    s.back2 = 40.0 + 8.0 * season + wobble / 2;
    // In mid-January this gives about 5 - 15 = -10, plus the wobble.
    s.ambient = int(std::lround(5.0 - 15.0 * season + wobble));
    return s;
}

void putCenti(std::uint8_t* at, double value) {
    // Hundredths, clamped to 0..65535 and stored high byte first: 62.5 gives 6250 = 0x186A, stored
    // as the bytes 0x18 and 0x6A; negative values become 0.
    const int centi = std::clamp(int(std::lround(value * 100)), 0, 0xFFFF);
    at[0] = std::uint8_t(centi >> 8);
    at[1] = std::uint8_t(centi);
}

enum class Form { Float4, Float3, R3kFloat3, Centi16 };

// Where a record keeps one of the sample's values, and in which form.
struct SampleField {
    int offset;
    Form form;
    double Sample::*value;
};

// Byte offsets inside a record: bytes 0 to 3 hold the date and hour, and bytes 30 and 31 hold
// ambient and battery. R1K keeps temperatures as three-byte floats, while R2K and R3K keep them as
// hundredths.
constexpr SampleField kR1kRecord[] = {
    {4, Form::Float4, &Sample::heat1},    {8, Form::Float3, &Sample::supply},
    {11, Form::Float3, &Sample::back},    {14, Form::Float4, &Sample::volume1},
    {18, Form::Float4, &Sample::volume2}, {22, Form::Float4, &Sample::volume3},
    {26, Form::Float4, &Sample::volume4},
};
// R2K keeps its hot-water heat where the others keep the fourth volume.
constexpr SampleField kR2kRecord[] = {
    {4, Form::Float4, &Sample::heat1},    {8, Form::Centi16, &Sample::supply},
    {10, Form::Centi16, &Sample::back},   {12, Form::Centi16, &Sample::hotWater},
    {14, Form::Float4, &Sample::volume1}, {18, Form::Float4, &Sample::volume2},
    {22, Form::Float4, &Sample::volume3}, {26, Form::Float4, &Sample::heat2},
};
constexpr SampleField kR3kRecord[] = {
    {4, Form::R3kFloat3, &Sample::heat1},    {7, Form::Centi16, &Sample::supply},
    {9, Form::Centi16, &Sample::back},       {11, Form::R3kFloat3, &Sample::volume1},
    {14, Form::R3kFloat3, &Sample::volume2}, {17, Form::R3kFloat3, &Sample::heat2},
    {20, Form::Centi16, &Sample::supply2},   {22, Form::Centi16, &Sample::back2},
    {24, Form::R3kFloat3, &Sample::volume3}, {27, Form::R3kFloat3, &Sample::volume4},
};

// What a variant's images hold: its record layout, and which total its header block keeps in
// the place the header shares between the fourth volume and the hot-water heat.
struct ImageProfile {
    std::span<const SampleField> record;
    double Sample::*sharedTotal;
};

// Entries follow the R1K, R2K and R3K layouts above; forVariant picks one by variant.
constexpr ImageProfile kProfiles[] = {
    {kR1kRecord, &Sample::volume4},
    {kR2kRecord, &Sample::heat2},
    {kR3kRecord, &Sample::volume4},
};

void putValue(std::uint8_t* at, Form form, double value) {
    switch (form) {
    case Form::Float4:
        encodeMeterFloat4(value, at);
        break;
    case Form::Float3:
        encodeMeterFloat3(value, at);
        break;
    case Form::R3kFloat3:
        // R3K floats hold the value divided by kR3kValueScale.
        encodeMeterFloat3(value / kR3kValueScale, at);
        break;
    case Form::Centi16:
        putCenti(at, value);
        break;
    }
}

void writeRecord(std::uint8_t* raw, Variant variant, const QDateTime& when, const Sample& s) {
    raw[0] = std::uint8_t(when.date().day());
    raw[1] = std::uint8_t(when.date().month());
    // The year is kept in one byte as an offset from 2000.
    raw[2] = std::uint8_t(when.date().year() - 2000);
    raw[3] = std::uint8_t(when.time().hour());
    for (const SampleField& field : forVariant(kProfiles, variant).record)
        putValue(raw + field.offset, field.form, s.*field.value);
    raw[30] = std::uint8_t(s.ambient + kAmbientOffset);
    // The battery always reads 3.6 V, in units of kBatteryVoltsPerUnit.
    raw[31] = std::uint8_t(std::lround(3.6 / kBatteryVoltsPerUnit));
}

void writeHeader(std::uint8_t* block, const ImageOptions& options, double day, const QDate& date) {
    const Sample s = sampleAt(day, date);
    // Bytes not written below, such as 54 to 59 and any past 62, stay zero.
    std::fill(block, block + kBlockSize, 0);
    encodeMeterFloat4(s.heat1, block + 2);
    encodeMeterFloat4(s.supply, block + 6);
    encodeMeterFloat4(s.back, block + 10);
    block[14] = std::uint8_t(s.ambient + kAmbientOffset);
    block[15] = std::uint8_t(std::lround(3.6 / kBatteryVoltsPerUnit));
    encodeMeterFloat4(s.volume1, block + 16);
    encodeMeterFloat4(s.volume2, block + 20);
    encodeMeterFloat4(s.volume3, block + 24);
    encodeMeterFloat4(s.*forVariant(kProfiles, options.variant).sharedTotal, block + 28);
    encodeMeterFloat4(s.volume1 * 0.978, block + 32);
    encodeMeterFloat4(s.volume2 * 0.985, block + 36);
    encodeMeterFloat4(10.0, block + 40);
    encodeMeterFloat4(10.0, block + 44);
    encodeMeterFloat4(1.0, block + 48);
    // Operating hours go low byte first at 52..53, unlike the high-byte-first meter number at
    // 60..61. For example, 300 days gives 7200 = 0x1C20, stored as the bytes 0x20 and 0x1C.
    const int hours = int(day * 24);
    block[52] = std::uint8_t(hours & 0xFF);
    block[53] = std::uint8_t(hours >> 8);
    block[60] = std::uint8_t(options.meterNumber >> 8);
    block[61] = std::uint8_t(options.meterNumber & 0xFF);
    block[62] = variantCode(options.variant);
}

} // namespace

MeterImages generateMeterImages(const ImageOptions& options) {
    MeterImages images;
    // Negative counts give empty images, and large ones stop at kMaxGeneratedRecords.
    const int days = std::clamp(options.days, 0, kMaxGeneratedRecords);
    const int hours = std::clamp(options.hours, 0, kMaxGeneratedRecords);
    // The meter was installed a while before its oldest record.
    const double installedDaysAgo = std::max(days, hours / 24 + 1) + 200.0;

    std::fill(images.daily.begin(), images.daily.begin() + kBlockSize, 0);
    for (int i = 0; i < days; ++i) {
        // Record i is dated today minus (days - 1 - i), so the last record is today and i = 0 is
        // the oldest.
        const QDate date = options.today.addDays(i - (days - 1));
        const double day = installedDaysAgo - (days - 1 - i);
        writeRecord(images.daily.data() + kBlockSize + kRecordSize * i, options.variant,
                    QDateTime(date, QTime(0, 0)), sampleAt(day, date));
    }
    // The pointer is the byte offset just past the last record, high byte first; with no days it
    // points at the first record slot.
    const int pointer = kBlockSize + kRecordSize * days;
    images.daily[2] = std::uint8_t(pointer >> 8);
    images.daily[3] = std::uint8_t(pointer & 0xFF);

    const QDateTime lastHour(options.today, QTime(options.now.hour(), 0));
    for (int i = 0; i < hours; ++i) {
        // The newest record is one hour before the current hour: with hours = 2 and now 14:20, the
        // records are 12:00 and 13:00.
        const QDateTime when = lastHour.addSecs(3600LL * (i - hours));
        const double day = installedDaysAgo - (hours - i) / 24.0;
        writeRecord(images.hourly.data() + kBlockSize + kRecordSize * i, options.variant, when,
                    sampleAt(day, when.date()));
    }
    // The header is computed at today with the full installation day count, so it is later than
    // every hourly record.
    writeHeader(images.hourly.data(), options, installedDaysAgo, options.today);
    return images;
}

bool loadMemoryImage(const QString& path, std::vector<std::uint8_t>& memory, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error =
            QStringLiteral("Не удается открыть образ памяти %1: %2").arg(path, file.errorString());
        return false;
    }
    // Reading one byte past the limit tells an oversized file apart from one of exactly
    // kMemorySize bytes.
    const QByteArray bytes = file.read(kMemorySize + 1);
    if (bytes.size() > kMemorySize) {
        error = QStringLiteral("Образ памяти %1 больше %2 байт").arg(path).arg(kMemorySize);
        return false;
    }
    // A shorter file fills the start, and the rest stays 0xFF, the erased value.
    memory.assign(kMemorySize, 0xFF);
    std::copy(bytes.begin(), bytes.end(), memory.begin());
    return true;
}

} // namespace kelvo
