/*
 * Sends each message box and save dialog to one Dialogs object: the installed replacement when
 * there is one, else a static Qt-backed seam made on first use. askOutputFileName puts a refusal
 * of kept files between the save dialog and its caller.
 */
#include "dialog_seam.h"

#include "messages/status_messages.h"
#include "qt_dialog_seam.h"
#include "storage/kept_files.h"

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

QString askOutputFileName(const FileRequest& request) {
    const QString path = dialogs().saveFileName(request);
    if (!isKeptFile(path))
        return path;
    // A kept file chosen as the target is refused with a warning and reported as empty, the same
    // as a cancel.
    showMessage(request.owner, keptFileOutputMessage(path), kStorageErrorCaption,
                QMessageBox::Warning);
    return {};
}

} // namespace kelvo
