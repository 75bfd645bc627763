/*
 * Converts a MeterHeader to and from the 112-byte little-endian image that opens every data file.
 * Encoding and decoding walk the same offsets: kFloats for the float fields and the named offsets
 * below for the rest, so moving a field in one place moves it for both directions. The reserved
 * byte runs are carried through as read, so decoding a header and encoding it again gives back
 * those bytes. A variant code the program does not know is kept in unknownVariantCode and written
 * back as it came.
 */
#include "header_image.h"

#include "le_fields.h"

namespace kelvo {
namespace {

// Offset of each float field in the image, read by both putFloats and getFloats; each entry is a
// 4-byte little-endian float. The gaps between entries belong to the named offsets below.
constexpr FloatField<MeterHeader> kFloats[] = {
    {4, &MeterHeader::heat1},         {8, &MeterHeader::heat2},
    {12, &MeterHeader::temp1},        {16, &MeterHeader::temp2},
    {20, &MeterHeader::temp3},        {28, &MeterHeader::volume1},
    {32, &MeterHeader::volume2},      {36, &MeterHeader::volume3},
    {40, &MeterHeader::volume4},      {48, &MeterHeader::mass1},
    {52, &MeterHeader::mass2},        {56, &MeterHeader::mass3},
    {64, &MeterHeader::ambientTemp},  {68, &MeterHeader::batteryVolts},
    {84, &MeterHeader::pulseWeight1}, {88, &MeterHeader::pulseWeight2},
    {92, &MeterHeader::pulseWeight3}, {96, &MeterHeader::pulseWeight4},
};

// Offsets of the fields outside kFloats. The reserved runs sit in the gaps between the float
// groups, and readTime, an 8-byte double at 104, ends exactly at kHeaderImageSize (112).
constexpr qsizetype kArchiveKind = 0;
constexpr qsizetype kReservedAfterKind = 1;
constexpr qsizetype kReservedAfterTemp3 = 24;
constexpr qsizetype kReservedAfterVolumes = 44;
constexpr qsizetype kReservedAfterMasses = 60;
constexpr qsizetype kOperatingHours = 72;
constexpr qsizetype kMeterNumber = 76;
constexpr qsizetype kSensorFlags = 80;
constexpr qsizetype kVariantCode = 81;
constexpr qsizetype kReservedAfterVariant = 82;
constexpr qsizetype kReservedAfterPulseWeights = 100;
constexpr qsizetype kReadTime = 104;

} // namespace

// Starts from 112 zero bytes, so any byte that no field or reserved run covers is written as zero.
QByteArray encodeHeaderImage(const MeterHeader& h) {
    QByteArray image(kHeaderImageSize, '\0');
    le::putU8(image, kArchiveKind, h.archiveKind);
    le::putFloats(image, kFloats, h);
    le::putI32(image, kOperatingHours, h.operatingHours);
    le::putI32(image, kMeterNumber, h.meterNumber);
    le::putU8(image, kSensorFlags, h.sensorFlags);
    // A known variant is written as its own code. Otherwise the raw code that decoding kept goes
    // back, so an unfamiliar code survives a load and a save.
    le::putU8(image, kVariantCode, h.variant ? variantCode(*h.variant) : h.unknownVariantCode);
    le::putF64(image, kReadTime, h.readTime);
    le::putBytes(image, kReservedAfterKind, h.reservedAfterKind);
    le::putBytes(image, kReservedAfterTemp3, h.reservedAfterTemp3);
    le::putBytes(image, kReservedAfterVolumes, h.reservedAfterVolumes);
    le::putBytes(image, kReservedAfterMasses, h.reservedAfterMasses);
    le::putBytes(image, kReservedAfterVariant, h.reservedAfterVariant);
    le::putBytes(image, kReservedAfterPulseWeights, h.reservedAfterPulseWeights);
    return image;
}

bool decodeHeaderImage(QByteArrayView image, MeterHeader& h) {
    // The size is checked before any field is read; every offset below then lies within the 112
    // bytes.
    if (image.size() < kHeaderImageSize)
        return false;
    h.archiveKind = le::getU8(image, kArchiveKind);
    le::getFloats(image, kFloats, h);
    h.operatingHours = le::getI32(image, kOperatingHours);
    h.meterNumber = le::getI32(image, kMeterNumber);
    h.sensorFlags = le::getU8(image, kSensorFlags);
    const std::uint8_t code = le::getU8(image, kVariantCode);
    h.variant = variantOfCode(code);
    // Reset to zero for a known variant, so this field holds a code only when no variant matched
    // it.
    h.unknownVariantCode = h.variant ? 0 : code;
    h.readTime = le::getF64(image, kReadTime);
    le::getBytes(image, kReservedAfterKind, h.reservedAfterKind);
    le::getBytes(image, kReservedAfterTemp3, h.reservedAfterTemp3);
    le::getBytes(image, kReservedAfterVolumes, h.reservedAfterVolumes);
    le::getBytes(image, kReservedAfterMasses, h.reservedAfterMasses);
    le::getBytes(image, kReservedAfterVariant, h.reservedAfterVariant);
    le::getBytes(image, kReservedAfterPulseWeights, h.reservedAfterPulseWeights);
    return true;
}

} // namespace kelvo
