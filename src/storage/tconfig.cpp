#include "tconfig.h"

namespace kelvo {

Tconfig* config = nullptr;

Tconfig::Tconfig(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("config"));
    setWindowTitle(QStringLiteral("Настройки программы"));
}

} // namespace kelvo
