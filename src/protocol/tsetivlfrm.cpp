/*
 * Holds the interval dialog's global pointer; its constructor sets only the object name and title.
 */
#include "tsetivlfrm.h"

namespace kelvo {

TsetIvlFrm* setIvlFrm = nullptr;

TsetIvlFrm::TsetIvlFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("setIvlFrm"));
    setWindowTitle(QStringLiteral("Иитервал "));
}

} // namespace kelvo
