/*
 * Chooses the Dialogs object every message box goes through: the one set by setDialogs, else a
 * static QtDialogs made on first call. showMessage packs its arguments into one MessageRequest.
 */
#include "dialogs.h"

#include "qt_dialogs.h"

namespace kelvo {
namespace {

Dialogs* replacement = nullptr;

} // namespace

Dialogs& dialogs() {
    static QtDialogs qtDialogs;
    return replacement ? *replacement : qtDialogs;
}

void setDialogs(Dialogs* dialogs) {
    replacement = dialogs;
}

QMessageBox::StandardButton showMessage(QWidget* owner, const QString& text, const QString& caption,
                                        QMessageBox::Icon icon,
                                        QMessageBox::StandardButtons buttons) {
    return dialogs().message({owner, text, caption, icon, buttons});
}

} // namespace kelvo
