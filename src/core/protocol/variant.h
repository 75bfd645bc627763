#pragma once

#include <cstdint>

#include <QString>

namespace kelvo {

constexpr std::uint8_t kVariantR1K = 0xFF;
constexpr std::uint8_t kVariantR2K = 0xAA;
constexpr std::uint8_t kVariantR3K = 0xA8;

// A code read from a header block: the three known codes stay, anything else means R1K.
constexpr std::uint8_t variantCodeFromHeader(std::uint8_t code) {
    return (code == kVariantR1K || code == kVariantR2K || code == kVariantR3K) ? code : kVariantR1K;
}

// "R1K", "R2K", "R3K"; an empty text for an unknown code.
QString variantName(std::uint8_t code);
// The code of a variant name (case-insensitive); false when the name is unknown.
bool variantFromName(const QString& name, std::uint8_t& code);

} // namespace kelvo
