/*
 * Decodes one 32-byte archive record into an ArchiveRecord. Bytes 0..3 always give the day, month,
 * year byte and status byte, and bytes 30 and 31 always give the ambient temperature and battery
 * voltage. The variant picks a RecordProfile whose field table says where each measured value lies
 * and how it is encoded. applyProfile reads every listed field through readValue and stores it,
 * plus its copy where one is named. It then runs the profile's temperature check. With no variant,
 * only the fixed bytes are decoded.
 */
#include "record_decoder.h"

#include <span>

#include <QString>

#include "meter_float.h"

namespace kelvo {
namespace {

// The three encodings a field may use: the meter's 4-byte and 3-byte floats, read by meterFloat4
// and meterFloat3, and a big-endian 16-bit count of hundredths.
enum class Form { Float4, Float3, Centi16 };

// Where one value lies in the raw record, how it is encoded and which ArchiveRecord member
// receives it; the pointer to member lets one loop fill any field.
struct FieldLayout {
    int offset;
    Form form;
    float ArchiveRecord::*field;
    float ArchiveRecord::*copy = nullptr; // a second field that receives the same value
};

// R1K: heat and volumes as 4-byte floats and two temperatures as 3-byte floats; the value at
// offset 26 fills both volume4 and heat2.
const FieldLayout kR1kLayout[] = {
    {4, Form::Float4, &ArchiveRecord::heat1},
    {8, Form::Float3, &ArchiveRecord::temp1},
    {11, Form::Float3, &ArchiveRecord::temp2},
    {14, Form::Float4, &ArchiveRecord::volume1},
    {18, Form::Float4, &ArchiveRecord::volume2},
    {22, Form::Float4, &ArchiveRecord::volume3},
    {26, Form::Float4, &ArchiveRecord::volume4, &ArchiveRecord::heat2},
};

// R2K keeps R1K's floats but stores three temperatures as 16-bit hundredths at 8, 10 and 12, in
// the six bytes R1K gives to two 3-byte temperatures.
const FieldLayout kR2kLayout[] = {
    {4, Form::Float4, &ArchiveRecord::heat1},
    {8, Form::Centi16, &ArchiveRecord::temp1},
    {10, Form::Centi16, &ArchiveRecord::temp2},
    {12, Form::Centi16, &ArchiveRecord::temp3},
    {14, Form::Float4, &ArchiveRecord::volume1},
    {18, Form::Float4, &ArchiveRecord::volume2},
    {22, Form::Float4, &ArchiveRecord::volume3},
    {26, Form::Float4, &ArchiveRecord::volume4, &ArchiveRecord::heat2},
};

// R3K packs ten values into offsets 4..29 using only 3-byte floats and 16-bit hundredths; volume4
// at 27 ends at byte 29, just before the ambient byte.
const FieldLayout kR3kLayout[] = {
    {4, Form::Float3, &ArchiveRecord::heat1},    {7, Form::Centi16, &ArchiveRecord::temp1},
    {9, Form::Centi16, &ArchiveRecord::temp2},   {11, Form::Float3, &ArchiveRecord::volume1},
    {14, Form::Float3, &ArchiveRecord::volume2}, {17, Form::Float3, &ArchiveRecord::heat2},
    {20, Form::Centi16, &ArchiveRecord::temp3},  {22, Form::Centi16, &ArchiveRecord::temp4},
    {24, Form::Float3, &ArchiveRecord::volume3}, {27, Form::Float3, &ArchiveRecord::volume4},
};

// Reads one field relative to the record start; floatScale multiplies only the two float forms,
// never the hundredths. Example: Centi16 bytes 0x1F 0x40 give 8000 × 0.01 = 80.0.
double readValue(const std::uint8_t* raw, const FieldLayout& layout, double floatScale) {
    const std::uint8_t* at = raw + layout.offset;
    switch (layout.form) {
    case Form::Float4:
        return meterFloat4(at) * floatScale;
    case Form::Float3:
        return meterFloat3(at) * floatScale;
    case Form::Centi16:
        return ((at[0] << 8) | at[1]) * 0.01;
    }
    // Reached only for a Form value outside the enumeration.
    return 0.0;
}

// R3K sensors work in pairs: one implausible member voids both.
void zeroImplausiblePair(float& first, float& second) {
    // A reading above 180 or below 1 is implausible; for example, 65.3 paired with 0.5 sets both
    // to 0, because 0.5 is below 1.
    auto implausible = [](float t) { return t > 180.0f || t < 1.0f; };
    if (implausible(first) || implausible(second))
        first = second = 0.0f;
}

// R2K drops only readings above 180; low values, zero included, are kept.
void zeroAbove180(float& t) {
    if (t > 180.0f)
        t = 0.0f;
}

void checkR2kTemperatures(ArchiveRecord& record) {
    zeroAbove180(record.temp1);
    zeroAbove180(record.temp2);
    zeroAbove180(record.temp3);
}

// temp1 is judged together with temp2, and temp3 together with temp4.
void checkR3kTemperatures(ArchiveRecord& record) {
    zeroImplausiblePair(record.temp1, record.temp2);
    zeroImplausiblePair(record.temp3, record.temp4);
}

// How a variant lays out its record and which of its temperatures it cannot have measured.
struct RecordProfile {
    std::span<const FieldLayout> fields;
    double floatScale;
    void (*checkTemperatures)(ArchiveRecord& record);
};

// One row per variant in Variant order, looked up by forVariant. R1K has no temperature check, and
// only R3K scales its floats, by kR3kValueScale.
const RecordProfile kProfiles[] = {
    {kR1kLayout, 1.0, nullptr},
    {kR2kLayout, 1.0, checkR2kTemperatures},
    {kR3kLayout, kR3kValueScale, checkR3kTemperatures},
};

// Every field is written before the check runs, since a check compares temperatures that different
// layout entries fill.
void applyProfile(const std::uint8_t* raw, const RecordProfile& profile, ArchiveRecord& record) {
    for (const FieldLayout& field : profile.fields) {
        // The value is computed as a double and narrowed to float only when it is stored.
        const float value = float(readValue(raw, field, profile.floatScale));
        record.*field.field = value;
        if (field.copy)
            record.*field.copy = value;
    }
    if (profile.checkTemperatures)
        profile.checkTemperatures(record);
}

} // namespace

// Sets only the members it decodes; with no variant, the measured fields keep whatever `record`
// held before the call.
void decodeRecord(const std::uint8_t* raw, std::optional<Variant> variant, ArchiveRecord& record) {
    // Day and month are zero-padded to two digits; the year byte is added to 2000 and padded to
    // four digits.
    record.dateText = QStringLiteral("%1.%2.%3")
                          .arg(raw[0], 2, 10, QLatin1Char('0'))
                          .arg(raw[1], 2, 10, QLatin1Char('0'))
                          .arg(raw[2] + 2000, 4, 10, QLatin1Char('0'));
    record.statusByte = raw[3];
    if (variant)
        applyProfile(raw, forVariant(kProfiles, *variant), record);
    // The ambient byte is stored offset by kAmbientOffset, so byte 125 gives 22, and bytes below
    // 103 give negative temperatures.
    record.ambientTemp = float(int(raw[30]) - kAmbientOffset);
    // The battery byte counts steps of kBatteryVoltsPerUnit volts; for example, 140 gives about
    // 3.005 and 0 gives 0.
    record.batteryVolts = float(raw[31] * kBatteryVoltsPerUnit);
}

} // namespace kelvo
