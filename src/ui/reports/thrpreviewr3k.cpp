/*
 * An empty top-level window, with a global pointer to one that starts null.
 */
#include "thrpreviewr3k.h"

namespace kelvo {

ThrPreviewR3K* hrPreviewR3K = nullptr;

ThrPreviewR3K::ThrPreviewR3K(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("hrPreviewR3K"));
}

} // namespace kelvo
