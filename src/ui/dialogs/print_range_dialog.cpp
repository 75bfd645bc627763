#include "print_range_dialog.h"

namespace kelvo {

PrintRangeDialog::PrintRangeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("prnIvl"));
    setWindowTitle(QStringLiteral("Выбор диапазона печати"));
}

} // namespace kelvo
