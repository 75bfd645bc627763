#pragma once

#include <QDialog>

class QLineEdit;

namespace kelvo {

// The device description dialog: address and owner of one meter.
class MeterDescriptionDialog : public QDialog {
    Q_OBJECT
public:
    explicit MeterDescriptionDialog(QWidget* parent = nullptr);

    // Shows the description of the meter `meterText` (its number) from its file `fileName` and
    // saves it there on "Сохранить".
    void editDescription(const QString& meterText, const QString& fileName);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* addressEdit_;
    QLineEdit* ownerEdit_;
};

} // namespace kelvo
