/*
 * Data window with only its object name and title; DF starts null.
 */
#include "tdf.h"

namespace kelvo {

TDF* DF = nullptr;

TDF::TDF(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DF"));
    setWindowTitle(QStringLiteral("..."));
}

} // namespace kelvo
