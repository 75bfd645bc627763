/*
 * Sets up the memory card manager dialog, giving it only a name and title.
 */
#include "tcardman.h"

namespace kelvo {

TcardMan* cardMan = nullptr;

TcardMan::TcardMan(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("cardMan"));
    setWindowTitle(QStringLiteral("Менеджер карт ZK"));
}

} // namespace kelvo
