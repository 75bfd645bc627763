#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <QString>

namespace kelvo {

// The meter's hardware variant. Each module that treats the variants differently keeps a table
// with one row per variant, in this order, and looks its row up with `forVariant`.
enum class Variant : std::uint8_t { R1K, R2K, R3K };

constexpr std::size_t kVariantCount = 3;
constexpr Variant kVariants[kVariantCount] = {Variant::R1K, Variant::R2K, Variant::R3K};

// A module's row for `variant`; a table of another length does not compile.
template <typename Row, std::size_t N>
constexpr const Row& forVariant(const Row (&table)[N], Variant variant) {
    static_assert(N == kVariantCount, "one row per variant");
    return table[std::size_t(variant)];
}

// The byte a header block, a data file and a card cell carry for a variant.
constexpr std::uint8_t kVariantCodes[kVariantCount] = {0xFF, 0xAA, 0xA8};

constexpr std::uint8_t variantCode(Variant variant) {
    return forVariant(kVariantCodes, variant);
}

// The variant a stored byte names; none for a byte no meter sends.
constexpr std::optional<Variant> variantOfCode(std::uint8_t code) {
    for (Variant variant : kVariants) {
        if (variantCode(variant) == code)
            return variant;
    }
    return std::nullopt;
}

// The variant of a meter's header block: a byte no meter sends means R1K.
constexpr Variant variantFromHeader(std::uint8_t code) {
    return variantOfCode(code).value_or(Variant::R1K);
}

// "R1K", "R2K", "R3K"; a null text when there is no variant.
QString variantName(Variant variant);
QString variantName(std::optional<Variant> variant);
// The variant of a name (case-insensitive); none when the name is unknown.
std::optional<Variant> variantFromName(const QString& name);

} // namespace kelvo
