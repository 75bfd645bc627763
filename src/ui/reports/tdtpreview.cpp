/*
 * Defines a top-level window named dtPreview and a global pointer to it, starting null.
 */
#include "tdtpreview.h"

namespace kelvo {

TdtPreview* dtPreview = nullptr;

TdtPreview::TdtPreview(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("dtPreview"));
}

} // namespace kelvo
