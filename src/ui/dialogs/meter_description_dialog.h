#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvo {

// The device description dialog: address and owner of one meter.
class MeterDescriptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit MeterDescriptionDialog(QWidget* parent = nullptr);

    QLabel* addressLabel;
    QLineEdit* addressEdit;
    QLabel* ownerLabel;
    QLineEdit* ownerEdit;
    QPushButton* saveButton;
    QPushButton* cancelButton;

    // Shows the description of the meter of the tree's meter node `meterText` (its number) and
    // saves it on "Сохранить". Its file, when there is one, becomes the current description
    // whatever the user then does; a save makes the dialog's texts the current description.
    void editDescription(const QString& meterText);

    void saveDescription();
    void cancelEdit();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kelvo
