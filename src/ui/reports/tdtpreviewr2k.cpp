/*
 * Defines a top-level window named dtPreviewR2K and a global pointer to it, starting null.
 */
#include "tdtpreviewr2k.h"

namespace kelvo {

TdtPreviewR2K* dtPreviewR2K = nullptr;

TdtPreviewR2K::TdtPreviewR2K(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("dtPreviewR2K"));
}

} // namespace kelvo
