#include "card_manager_dialog.h"

namespace kelvo {

CardManagerDialog::CardManagerDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("cardMan"));
    setWindowTitle(QStringLiteral("Менеджер карт ZK"));
}

} // namespace kelvo
