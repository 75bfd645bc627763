#include "meter_description_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_border.h"
#include "dialog_seam.h"
#include "storage/data_file_io.h"
#include "storage/device_description.h"
#include "window_placement.h"

namespace kelvo {

MeterDescriptionDialog::MeterDescriptionDialog(QWidget* parent)
    : QDialog(parent, kDialogBorder | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("devDescr"));
    addressLabel = new QLabel(QStringLiteral("Адрес"));
    addressEdit = new QLineEdit;
    addressEdit->setObjectName(QStringLiteral("addrEdit"));
    ownerLabel = new QLabel(QStringLiteral("Владелец (или ответственное лицо)"));
    ownerEdit = new QLineEdit;
    ownerEdit->setObjectName(QStringLiteral("ownerEdit"));
    saveButton = new QPushButton(QStringLiteral("Сохранить"));
    saveButton->setObjectName(QStringLiteral("Button2"));
    cancelButton = new QPushButton(QStringLiteral("Отмена"));
    cancelButton->setObjectName(QStringLiteral("Button1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addressLabel);
    layout->addWidget(addressEdit);
    layout->addWidget(ownerLabel);
    layout->addWidget(ownerEdit);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &MeterDescriptionDialog::saveDescription);
    connect(cancelButton, &QPushButton::clicked, this, &MeterDescriptionDialog::cancelEdit);
    setFixedSize(QSize(440, 170).expandedTo(sizeHint()));
}

void MeterDescriptionDialog::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void MeterDescriptionDialog::saveDescription() {
    accept();
}

void MeterDescriptionDialog::cancelEdit() {
    reject();
}

void MeterDescriptionDialog::editDescription(const QString& meterText) {
    setWindowTitle(QStringLiteral("Описание прибора №") + meterText);
    const QString fileName = descriptionFileName(meterText);
    DeviceDescription& current = currentDeviceDescription();
    addressEdit->clear();
    ownerEdit->clear();
    if (readDescription(fileName, current)) {
        addressEdit->setText(descriptionAddress(current));
        ownerEdit->setText(descriptionOwner(current));
    }
    addressEdit->setFocus();
    if (exec() != QDialog::Accepted)
        return;
    const QString address = addressEdit->text();
    const QString owner = ownerEdit->text();
    DescriptionFit fit;
    if (const Status updated = updateDescription(fileName, &address, &owner, current, fit);
        !updated.ok()) {
        showMessage(parentWidget(), updated.cause(), kStorageErrorCaption, QMessageBox::Warning);
        return;
    }
    // The user learns that the file holds other texts than the ones typed.
    if (const QString warning = descriptionFitWarning(fit); !warning.isEmpty())
        showMessage(parentWidget(), warning, windowTitle(), QMessageBox::Warning);
}

} // namespace kelvo
