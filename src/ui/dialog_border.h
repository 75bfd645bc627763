#pragma once

#include <Qt>

namespace kelvo {

// A dialog border: a title with the close button, no resizing, no minimising or maximising.
constexpr Qt::WindowFlags kDialogBorder =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace kelvo
