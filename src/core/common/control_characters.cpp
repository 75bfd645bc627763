/*
 * Tests each UTF-16 unit for a C0 control code or DEL; U+0080 to U+009F do not count.
 */
#include "control_characters.h"

#include <algorithm>

namespace kelvo {

bool hasControlCharacters(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

} // namespace kelvo
