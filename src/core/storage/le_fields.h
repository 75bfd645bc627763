#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

#include "common/float_fields.h"

// Little-endian fields at fixed offsets of a file image. Callers size the image first; the
// offsets are the layout tables' and never run past it.
namespace kelvo::le {

inline void putU8(QByteArray& image, qsizetype at, std::uint8_t value) {
    image[at] = char(value);
}
inline void putI32(QByteArray& image, qsizetype at, std::int32_t value) {
    qToLittleEndian<qint32>(value, image.data() + at);
}
inline void putF32(QByteArray& image, qsizetype at, float value) {
    qToLittleEndian<quint32>(std::bit_cast<quint32>(value), image.data() + at);
}
// Through the bit pattern, so a NaN or any other value comes back bit for bit.
inline void putF64(QByteArray& image, qsizetype at, double value) {
    qToLittleEndian<quint64>(std::bit_cast<quint64>(value), image.data() + at);
}
template <std::size_t N>
void putBytes(QByteArray& image, qsizetype at, const std::array<std::uint8_t, N>& bytes) {
    std::memcpy(image.data() + at, bytes.data(), N);
}

inline std::uint8_t getU8(QByteArrayView image, qsizetype at) {
    return std::uint8_t(image[at]);
}
inline std::int32_t getI32(QByteArrayView image, qsizetype at) {
    return qFromLittleEndian<qint32>(image.data() + at);
}
inline float getF32(QByteArrayView image, qsizetype at) {
    return std::bit_cast<float>(qFromLittleEndian<quint32>(image.data() + at));
}
inline double getF64(QByteArrayView image, qsizetype at) {
    return std::bit_cast<double>(qFromLittleEndian<quint64>(image.data() + at));
}
template <std::size_t N>
void getBytes(QByteArrayView image, qsizetype at, std::array<std::uint8_t, N>& bytes) {
    std::memcpy(bytes.data(), image.data() + at, N);
}

// The float fields of a layout table, each as a little-endian float at its offset.
template <class Owner, std::size_t N>
void putFloats(QByteArray& image, const FloatField<Owner> (&fields)[N], const Owner& owner) {
    writeFloatFields(fields, owner, [&](qsizetype at, float value) { putF32(image, at, value); });
}
template <class Owner, std::size_t N>
void getFloats(QByteArrayView image, const FloatField<Owner> (&fields)[N], Owner& owner) {
    readFloatFields(fields, owner, [&](qsizetype at) { return getF32(image, at); });
}

} // namespace kelvo::le
