#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "variant.h"

namespace kelvo {

// The header of the meter whose archive is in memory: what the meter's header block and the
// sensor-flags exchange give, plus the kind and time of the read.
struct MeterHeader {
    std::uint8_t archiveKind = 0;
    float heat1 = 0;
    float heat2 = 0;
    float temp1 = 0;
    float temp2 = 0;
    float temp3 = 0;
    float volume1 = 0;
    float volume2 = 0;
    float volume3 = 0;
    float volume4 = 0;
    float mass1 = 0;
    float mass2 = 0;
    float mass3 = 0;
    float ambientTemp = 0;
    float batteryVolts = 0;
    std::int32_t operatingHours = 0;
    std::int32_t meterNumber = 0;
    std::uint8_t sensorFlags = 0;
    std::optional<Variant> variant; // none before a header is read or loaded, or if it names none
    float pulseWeight1 = 0;
    float pulseWeight2 = 0;
    float pulseWeight3 = 0;
    float pulseWeight4 = 0;
    // Date and time of the read as days since 30.12.1899 (the stored form; see read_time.h).
    double readTime = 0;

    // Bytes of the data file's header image that carry no value. Nothing reads them, but a file
    // loaded and saved again must come back byte for byte, so they travel with the header.
    std::array<std::uint8_t, 3> reservedAfterKind{};         // offsets 1..3
    std::array<std::uint8_t, 4> reservedAfterTemp3{};        // 24..27
    std::array<std::uint8_t, 4> reservedAfterVolumes{};      // 44..47
    std::array<std::uint8_t, 4> reservedAfterMasses{};       // 60..63
    std::array<std::uint8_t, 2> reservedAfterVariant{};      // 82..83
    std::array<std::uint8_t, 4> reservedAfterPulseWeights{}; // 100..103
    // The variant byte of a data file or card cell that names no variant (offset 81); it is
    // shown and written back as it came.
    std::uint8_t unknownVariantCode = 0;
};

// Two headers of the same variant; headers of no variant only when their bytes agree too.
inline bool sameVariant(const MeterHeader& a, const MeterHeader& b) {
    return a.variant == b.variant && (a.variant || a.unknownVariantCode == b.unknownVariantCode);
}

} // namespace kelvo
