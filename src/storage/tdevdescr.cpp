/*
 * Device description dialog that sets only its object name, plus its global pointer.
 */
#include "tdevdescr.h"

namespace kelvo {

TdevDescr* devDescr = nullptr;

TdevDescr::TdevDescr(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("devDescr"));
}

} // namespace kelvo
