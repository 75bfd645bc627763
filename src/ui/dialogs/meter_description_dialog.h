#pragma once

#include <QDialog>

class QLineEdit;

namespace kelvo {

// The device description dialog: address and owner of one meter.
class MeterDescriptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit MeterDescriptionDialog(QWidget* parent = nullptr);

    // Shows the description of the meter of the tree's meter node `meterText` (its number) and
    // saves it on "Сохранить". Its file, when there is one, becomes the current description
    // whatever the user then does; a save makes the dialog's texts the current description.
    void editDescription(const QString& meterText);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* addressEdit_;
    QLineEdit* ownerEdit_;
};

} // namespace kelvo
