#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvo {

// The device description dialog: address and owner of one meter.
class TdevDescr : public QDialog {
    Q_OBJECT
public:
    explicit TdevDescr(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* addrEdit;
    QLabel* Label2;
    QLineEdit* ownerEdit;
    QPushButton* Button2;
    QPushButton* Button1;

    // Shows the description of the meter of the tree's meter node `meterText` (its number) and
    // saves it on "Сохранить". Its file, when there is one, becomes the current description
    // whatever the user then does; a save makes the dialog's texts the current description.
    void editDescription(const QString& meterText);

    void Button2Click();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
};

extern TdevDescr* devDescr;

} // namespace kelvo
