#pragma once

#include <QDialog>

namespace kelvo {

// The memory card manager.
class TcardMan : public QDialog {
    Q_OBJECT
public:
    explicit TcardMan(QWidget* parent = nullptr);
};

extern TcardMan* cardMan;

} // namespace kelvo
