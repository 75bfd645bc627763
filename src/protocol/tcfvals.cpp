/*
 * Holds the current readings dialog's global pointer; its constructor sets only the name and
 * title.
 */
#include "tcfvals.h"

namespace kelvo {

TcfVals* cfVals = nullptr;

TcfVals::TcfVals(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("cfVals"));
    setWindowTitle(QStringLiteral("Текущие показания"));
}

} // namespace kelvo
