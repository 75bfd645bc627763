#include "variant.h"

namespace kelvo {

QString variantName(std::uint8_t code) {
    switch (code) {
    case kVariantR1K:
        return QStringLiteral("R1K");
    case kVariantR2K:
        return QStringLiteral("R2K");
    case kVariantR3K:
        return QStringLiteral("R3K");
    default:
        return {};
    }
}

bool variantFromName(const QString& name, std::uint8_t& code) {
    for (std::uint8_t candidate : {kVariantR1K, kVariantR2K, kVariantR3K}) {
        if (name.compare(variantName(candidate), Qt::CaseInsensitive) == 0) {
            code = candidate;
            return true;
        }
    }
    return false;
}

} // namespace kelvo
