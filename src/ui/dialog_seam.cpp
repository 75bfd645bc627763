#include "dialog_seam.h"

#include "qt_dialog_seam.h"

namespace kelvo {
namespace {

Dialogs* replacement = nullptr;

} // namespace

Dialogs& dialogs() {
    static QtDialogSeam qtDialogs;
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
