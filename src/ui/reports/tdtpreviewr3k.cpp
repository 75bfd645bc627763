/*
 * An empty top-level window, with a global pointer to one that starts null.
 */
#include "tdtpreviewr3k.h"

namespace kelvo {

TdtPreviewR3K* dtPreviewR3K = nullptr;

TdtPreviewR3K::TdtPreviewR3K(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("dtPreviewR3K"));
}

} // namespace kelvo
