/*
 * Converts between double and the meter's floating-point byte forms. Both readers go through
 * decodeMeterFloat. Both writers go through splitMeterFloat, which takes a 24-bit mantissa for the
 * 4-byte form and a 16-bit one for the 3-byte form.
 */
#include "meter_float.h"

#include <cmath>

namespace kelvo {

double decodeMeterFloat(std::uint8_t exponent, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2) {
    if (m0 >= 0x80 || exponent == 0 || exponent > 100)
        return 0.0;
    // Example: 1.0 is stored as m0 = m1 = m2 = 0 with exponent 39. The mantissa is 2^23, shifted
    // to 2^22, and 2^22 × 2^(39 - 61) gives 1.
    const std::uint32_t mantissa = (1u << 23) + (std::uint32_t(m0) << 16) + (m1 << 8) + m2;
    // The lowest mantissa bit is not part of the value.
    return std::ldexp(double(mantissa >> 1), int(exponent) - 61);
}

double meterFloat4(const std::uint8_t* bytes) {
    return decodeMeterFloat(bytes[3], bytes[0], bytes[1], bytes[2]);
}

double meterFloat3(const std::uint8_t* bytes) {
    return decodeMeterFloat(bytes[2], bytes[0], bytes[1], 0);
}

namespace {

// Splits a positive value into the exponent byte and the 24-bit mantissa with its leading one.
bool splitMeterFloat(double value, std::uint8_t& exponent, std::uint32_t& mantissa, int bits) {
    if (!(value > 0))
        return false;
    int e2 = 0;
    const double fraction = std::frexp(value, &e2); // value = fraction * 2^e2, 0.5 <= f < 1
    const double scale = double(1u << (bits - 1));
    std::uint32_t m = std::uint32_t(std::llround(fraction * 2 * scale));
    // Rounding a fraction close to 1 can carry into bit `bits`; the mantissa is then halved and
    // the exponent raised.
    if (m >= (1u << bits)) {
        m >>= 1;
        ++e2;
    }
    // frexp's fraction lies in 0.5..1, one power below the decoder's 1..2, hence e2 - 1. A biased
    // exponent outside 1..100 makes the writers emit all zero bytes.
    const int biased = e2 - 1 + 39;
    if (biased < 1 || biased > 100)
        return false;
    exponent = std::uint8_t(biased);
    mantissa = m << (24 - bits);
    return true;
}

} // namespace

void encodeMeterFloat4(double value, std::uint8_t* bytes) {
    std::uint8_t exponent = 0;
    std::uint32_t mantissa = 0;
    if (!splitMeterFloat(value, exponent, mantissa, 24)) {
        bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
        return;
    }
    // Masking drops the leading one, which decoding adds back, and keeps the sign bit clear.
    bytes[0] = std::uint8_t((mantissa >> 16) & 0x7F);
    bytes[1] = std::uint8_t(mantissa >> 8);
    bytes[2] = std::uint8_t(mantissa);
    bytes[3] = exponent;
}

void encodeMeterFloat3(double value, std::uint8_t* bytes) {
    std::uint8_t exponent = 0;
    std::uint32_t mantissa = 0;
    if (!splitMeterFloat(value, exponent, mantissa, 16)) {
        bytes[0] = bytes[1] = bytes[2] = 0;
        return;
    }
    bytes[0] = std::uint8_t((mantissa >> 16) & 0x7F);
    bytes[1] = std::uint8_t(mantissa >> 8);
    bytes[2] = exponent;
}

} // namespace kelvo
