/*
 * An empty top-level window, with a global pointer to one that starts null.
 */
#include "thrpreview.h"

namespace kelvo {

ThrPreview* hrPreview = nullptr;

ThrPreview::ThrPreview(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("hrPreview"));
}

} // namespace kelvo
