/*
 * Creates the print range dialog; only its object name and title are set.
 */
#include "tprnivl.h"

namespace kelvo {

TprnIvl* prnIvl = nullptr;

TprnIvl::TprnIvl(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("prnIvl"));
    setWindowTitle(QStringLiteral("Выбор диапазона печати"));
}

} // namespace kelvo
