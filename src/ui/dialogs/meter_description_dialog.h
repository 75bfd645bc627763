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

    // Shows the description of the meter `meterText` (its number) from its file `fileName` and
    // saves it there on "Сохранить".
    void editDescription(const QString& meterText, const QString& fileName);

    void saveDescription();
    void cancelEdit();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace kelvo
