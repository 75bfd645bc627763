#pragma once

#include "dialog_seam.h"

namespace kelvo {

// The real, modal dialogs of Qt.
class QtDialogSeam : public Dialogs {
public:
    QMessageBox::StandardButton message(const MessageRequest& request) override;
    QString openFileName(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    QString folder(const FileRequest& request) override;
};

} // namespace kelvo
