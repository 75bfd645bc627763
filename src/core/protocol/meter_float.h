#pragma once

#include <cstdint>

namespace kelvo {

// The meter's floating-point format: a 23-bit mantissa with an implicit leading one (top bit
// of m0 is the sign, the lowest bit never counts) and an exponent biased by 39.
// Negative values, the erased pattern and exponents 0 or above 100 read as 0.
double decodeMeterFloat(std::uint8_t exponent, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2);

// Reads the 4-byte form (mantissa, mantissa, mantissa, exponent) at `bytes`.
double meterFloat4(const std::uint8_t* bytes);
// Reads the 3-byte form (mantissa, mantissa, exponent) at `bytes`.
double meterFloat3(const std::uint8_t* bytes);

// The inverse, for the simulated meter and tests: writes `value` (0 or positive) in the
// 4-byte or the 3-byte form.
void encodeMeterFloat4(double value, std::uint8_t* bytes);
void encodeMeterFloat3(double value, std::uint8_t* bytes);

} // namespace kelvo
