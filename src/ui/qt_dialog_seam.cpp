#include "qt_dialog_seam.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

#include "application_title.h"

namespace kelvo {
namespace {

// The room a window manager takes in a title bar for its buttons and margins.
constexpr int kTitleButtonsWidth = 120;

} // namespace

QMessageBox::StandardButton QtDialogSeam::message(const MessageRequest& request) {
    // A box sits over the window the user works in; one without a caption of its own is
    // titled with the program's name, not with the name of its executable.
    QWidget* owner = request.owner ? request.owner : QApplication::activeWindow();
    const QString caption = request.caption.isEmpty() ? kApplicationTitle : request.caption;
    QMessageBox box(request.icon, caption, request.text, request.buttons, owner);
    // A box is as wide as its text, and a caption longer than the text would be cut in the
    // title bar: the box is made wide enough for it and the title bar's buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int width = QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleButtonsWidth;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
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
