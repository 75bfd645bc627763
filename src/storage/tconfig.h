#pragma once

#include <QDialog>

namespace kelvo {

// The settings dialog.
class Tconfig : public QDialog {
    Q_OBJECT
public:
    explicit Tconfig(QWidget* parent = nullptr);
};

extern Tconfig* config;

} // namespace kelvo
