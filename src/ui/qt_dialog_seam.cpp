#include "qt_dialog_seam.h"

#include <QFileDialog>

namespace kelvo {

QMessageBox::StandardButton QtDialogSeam::message(const MessageRequest& request) {
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, request.owner);
    return QMessageBox::StandardButton(box.exec());
}

QString QtDialogSeam::openFileName(const FileRequest& request) {
    return QFileDialog::getOpenFileName(request.owner, request.caption, request.directory,
                                        request.filter);
}

QString QtDialogSeam::saveFileName(const FileRequest& request) {
    QFileDialog dialog(request.owner, request.caption, request.directory, request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

QString QtDialogSeam::folder(const FileRequest& request) {
    return QFileDialog::getExistingDirectory(request.owner, request.caption, request.directory);
}

} // namespace kelvo
