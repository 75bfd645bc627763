/*
 * Edits the address and owner of one meter, which are kept in that meter's description file.
 * editDescription fills both fields from readDescription, leaving them empty when the read fails.
 * It then runs the window modally and, on Сохранить, passes both typed texts and the description
 * it read to updateDescription. A storage error, or a warning about how the texts fit the file, is
 * shown over the parent window. The window stays on top of other windows and is centred each time
 * it is shown.
 */
#include "meter_description_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialog_border.h"
#include "dialog_seam.h"
#include "messages/status_messages.h"
#include "storage/data_file_io.h"
#include "storage/device_description.h"
#include "window_placement.h"

namespace kelvo {

MeterDescriptionDialog::MeterDescriptionDialog(QWidget* parent)
    : QDialog(parent, kDialogBorder | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("devDescr"));
    auto* addressLabel = new QLabel(QStringLiteral("Адрес"));
    addressEdit_ = new QLineEdit;
    addressEdit_->setObjectName(QStringLiteral("addrEdit"));
    auto* ownerLabel = new QLabel(QStringLiteral("Владелец (или ответственное лицо)"));
    ownerEdit_ = new QLineEdit;
    ownerEdit_->setObjectName(QStringLiteral("ownerEdit"));
    auto* saveButton = new QPushButton(QStringLiteral("Сохранить"));
    saveButton->setObjectName(QStringLiteral("Button2"));
    auto* cancelButton = new QPushButton(QStringLiteral("Отмена"));
    cancelButton->setObjectName(QStringLiteral("Button1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addressLabel);
    layout->addWidget(addressEdit_);
    layout->addWidget(ownerLabel);
    layout->addWidget(ownerEdit_);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Fixed at 440 by 170, or larger if the layout needs more.
    setFixedSize(QSize(440, 170).expandedTo(sizeHint()));
}

void MeterDescriptionDialog::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void MeterDescriptionDialog::editDescription(const QString& meterText, const QString& fileName) {
    setWindowTitle(QStringLiteral("Описание прибора №") + meterText);
    DeviceDescription current;
    addressEdit_->clear();
    // Cleared first, so a meter whose description cannot be read does not show the previous
    // meter's texts.
    ownerEdit_->clear();
    // current keeps what was read, or stays untouched when the read fails; it is handed to
    // updateDescription together with the typed texts.
    if (readDescription(fileName, current)) {
        addressEdit_->setText(descriptionAddress(current));
        ownerEdit_->setText(descriptionOwner(current));
    }
    // The address field takes the focus, so typing can start at once.
    addressEdit_->setFocus();
    if (exec() != QDialog::Accepted)
        return;
    const QString address = addressEdit_->text();
    const QString owner = ownerEdit_->text();
    DescriptionFit fit;
    if (const Status updated = updateDescription(fileName, &address, &owner, current, fit);
        !updated.ok()) {
        // The dialog has already closed, so the message is shown over the parent window.
        showMessage(parentWidget(), statusMessage(updated).text, kStorageErrorCaption,
                    QMessageBox::Warning);
        return;
    }
    // The user learns that the file holds other texts than the ones typed.
    if (const QString warning = descriptionFitWarning(fit); !warning.isEmpty())
        showMessage(parentWidget(), warning, windowTitle(), QMessageBox::Warning);
}

} // namespace kelvo
