#pragma once

#include <QIcon>

namespace kelvo {

enum class ToolIcon {
    Save,
    Open,
    Print,
    Read,
    Current,
    Card,
    Port,
    CopyPage,
    CopyAll,
    Back,
    Forward,
    Integrators,
};

// The pictures of the tool buttons, drawn by the program itself.
QIcon toolIcon(ToolIcon which);

} // namespace kelvo
