/*
 * Converts between a Variant and its short name. The name table is looked up by forVariant in
 * Variant order, and names are turned back into variants by a case-insensitive match over
 * kVariants.
 */
#include "variant.h"

namespace kelvo {

QString variantName(Variant variant) {
    static constexpr const char* kNames[] = {"R1K", "R2K", "R3K"};
    return QString::fromLatin1(forVariant(kNames, variant));
}

QString variantName(std::optional<Variant> variant) {
    return variant ? variantName(*variant) : QString();
}

std::optional<Variant> variantFromName(const QString& name) {
    for (Variant variant : kVariants) {
        if (name.compare(variantName(variant), Qt::CaseInsensitive) == 0)
            return variant;
    }
    return std::nullopt;
}

} // namespace kelvo
