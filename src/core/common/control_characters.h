#pragma once

#include <QString>

namespace kelvo {

// Whether a text holds a character below U+0020 or U+007F: a tab, a line break, an escape.
bool hasControlCharacters(const QString& text);

} // namespace kelvo
