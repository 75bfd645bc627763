#include "record_decoder.h"

#include <QString>

#include "meter_float.h"
#include "variant.h"

namespace kelvo {
namespace {

enum class Form { Float4, Float3, Centi16 };

struct FieldLayout {
    int offset;
    Form form;
    float ArchiveRecord::*field;
    float ArchiveRecord::*copy = nullptr; // a second field that receives the same value
};

const FieldLayout kR1kLayout[] = {
    {4, Form::Float4, &ArchiveRecord::heat1},
    {8, Form::Float3, &ArchiveRecord::temp1},
    {11, Form::Float3, &ArchiveRecord::temp2},
    {14, Form::Float4, &ArchiveRecord::volume1},
    {18, Form::Float4, &ArchiveRecord::volume2},
    {22, Form::Float4, &ArchiveRecord::volume3},
    {26, Form::Float4, &ArchiveRecord::volume4, &ArchiveRecord::heat2},
};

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

const FieldLayout kR3kLayout[] = {
    {4, Form::Float3, &ArchiveRecord::heat1},    {7, Form::Centi16, &ArchiveRecord::temp1},
    {9, Form::Centi16, &ArchiveRecord::temp2},   {11, Form::Float3, &ArchiveRecord::volume1},
    {14, Form::Float3, &ArchiveRecord::volume2}, {17, Form::Float3, &ArchiveRecord::heat2},
    {20, Form::Centi16, &ArchiveRecord::temp3},  {22, Form::Centi16, &ArchiveRecord::temp4},
    {24, Form::Float3, &ArchiveRecord::volume3}, {27, Form::Float3, &ArchiveRecord::volume4},
};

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
    return 0.0;
}

template <std::size_t N>
void applyLayout(const std::uint8_t* raw, const FieldLayout (&layout)[N], double floatScale,
                 ArchiveRecord& record) {
    for (const FieldLayout& field : layout) {
        const float value = float(readValue(raw, field, floatScale));
        record.*field.field = value;
        if (field.copy)
            record.*field.copy = value;
    }
}

// R3K sensors work in pairs: one implausible member voids both.
void zeroImplausiblePair(float& first, float& second) {
    auto implausible = [](float t) { return t > 180.0f || t < 1.0f; };
    if (implausible(first) || implausible(second))
        first = second = 0.0f;
}

void zeroAbove180(float& t) {
    if (t > 180.0f)
        t = 0.0f;
}

} // namespace

void decodeRecord(const std::uint8_t* raw, std::uint8_t variantCode, ArchiveRecord& record) {
    record.dateText = QStringLiteral("%1.%2.%3")
                          .arg(raw[0], 2, 10, QLatin1Char('0'))
                          .arg(raw[1], 2, 10, QLatin1Char('0'))
                          .arg(raw[2] + 2000, 4, 10, QLatin1Char('0'));
    record.statusByte = raw[3];
    switch (variantCode) {
    case kVariantR1K:
        applyLayout(raw, kR1kLayout, 1.0, record);
        break;
    case kVariantR2K:
        applyLayout(raw, kR2kLayout, 1.0, record);
        zeroAbove180(record.temp1);
        zeroAbove180(record.temp2);
        zeroAbove180(record.temp3);
        break;
    case kVariantR3K:
        applyLayout(raw, kR3kLayout, kR3kValueScale, record);
        zeroImplausiblePair(record.temp1, record.temp2);
        zeroImplausiblePair(record.temp3, record.temp4);
        break;
    default:
        break;
    }
    record.ambientTemp = float(int(raw[30]) - kAmbientOffset);
    record.batteryVolts = float(raw[31] * kBatteryVoltsPerUnit);
}

} // namespace kelvo
