/*
 * Defines a top-level window named cValsRep and a global pointer to it, starting null.
 */
#include "tcvalsrep.h"

namespace kelvo {

TcValsRep* cValsRep = nullptr;

TcValsRep::TcValsRep(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("cValsRep"));
}

} // namespace kelvo
