#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace kelvo {

// One message box as the program asks for it.
struct MessageRequest {
    QWidget* owner = nullptr;
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// One file or folder dialog.
struct FileRequest {
    QWidget* owner = nullptr;
    QString caption;
    QString directory; // may end in a file name to offer
    QString filter;
    // Added by the save dialog to a name typed without one, before it asks about replacing.
    QString defaultSuffix;
};

// Every message box and file dialog of the program goes through here, so that a test can
// answer them instead of blocking on a modal window.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The button the user pressed.
    virtual QMessageBox::StandardButton message(const MessageRequest& request) = 0;
    // Empty when the user cancelled.
    virtual QString openFileName(const FileRequest& request) = 0;
    virtual QString saveFileName(const FileRequest& request) = 0;
    virtual QString folder(const FileRequest& request) = 0;
};

// The dialogs in use: Qt's own unless a replacement is installed.
Dialogs& dialogs();
// Installs `replacement` (not owned); nullptr brings Qt's dialogs back.
void setDialogs(Dialogs* replacement);

// A message box with one call.
QMessageBox::StandardButton showMessage(QWidget* owner, const QString& text, const QString& caption,
                                        QMessageBox::Icon icon = QMessageBox::NoIcon,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// The save dialog for a report or a picture. A file the program keeps (isKeptFile) chosen as
// the target is refused with a message (a picture must never replace an archive): empty then,
// as when cancelled.
QString askOutputFileName(const FileRequest& request);

} // namespace kelvo
