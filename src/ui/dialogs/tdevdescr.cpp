/*
 * Edits the address and owner texts of one meter's description file in a modal, always-on-top
 * dialog of fixed size. editDescription titles the dialog with the meter's text and fills the
 * fields from the file when it can be read. It then runs the dialog with exec and, only on Save,
 * fits the typed texts into the shared current description and writes it back. A failed write is
 * reported as a storage warning; a fit that changed the texts is reported afterwards under the
 * dialog's title.
 */
#include "tdevdescr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs.h"
#include "window_placement.h"
#include "storage/data_file_io.h"
#include "storage/device_description.h"

namespace kelvo {

TdevDescr* devDescr = nullptr;

namespace {

// A dialog border: a title with the close button, no resizing, no minimising or maximising.
constexpr Qt::WindowFlags kDialogBorder =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

} // namespace

TdevDescr::TdevDescr(QWidget* parent) : QDialog(parent, kDialogBorder | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("devDescr"));
    Label1 = new QLabel(QStringLiteral("Адрес"));
    addrEdit = new QLineEdit;
    addrEdit->setObjectName(QStringLiteral("addrEdit"));
    Label2 = new QLabel(QStringLiteral("Владелец (или ответственное лицо)"));
    ownerEdit = new QLineEdit;
    ownerEdit->setObjectName(QStringLiteral("ownerEdit"));
    Button2 = new QPushButton(QStringLiteral("Сохранить"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("Отмена"));
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(addrEdit);
    layout->addWidget(Label2);
    layout->addWidget(ownerEdit);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(Button2, &QPushButton::clicked, this, &TdevDescr::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TdevDescr::Button1Click);
    // The size grows past 440 by 170 only when the layout's hint asks for more room, for example
    // with larger fonts.
    setFixedSize(QSize(440, 170).expandedTo(sizeHint()));
}

void TdevDescr::showEvent(QShowEvent* event) {
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void TdevDescr::Button2Click() {
    accept();
}

void TdevDescr::Button1Click() {
    reject();
}

// Blocks until the user closes the dialog; saving and its error messages are handled here, so the
// caller gets no result to check.
void TdevDescr::editDescription(const QString& meterText) {
    setWindowTitle(QStringLiteral("Описание прибора №") + meterText);
    const QString fileName = descriptionFileName(meterText);
    DeviceDescription& current = currentDeviceDescription();
    // Clearing first means that a missing or unreadable file opens the dialog with empty fields
    // rather than the previous meter's texts.
    addrEdit->clear();
    ownerEdit->clear();
    if (readDescription(fileName, current)) {
        addrEdit->setText(descriptionAddress(current));
        ownerEdit->setText(descriptionOwner(current));
    }
    addrEdit->setFocus();
    if (exec() != QDialog::Accepted)
        return;
    // The fit result is kept before writing so that its warning is shown only after the write has
    // succeeded.
    const DescriptionFit fit = setDescriptionTexts(current, addrEdit->text(), ownerEdit->text());
    QString error;
    if (!writeDescription(fileName, current, error)) {
        showMessage(parentWidget(), error, kStorageErrorCaption, QMessageBox::Warning);
        return;
    }
    // The user learns that the file holds other texts than the ones typed.
    if (const QString warning = descriptionFitWarning(fit); !warning.isEmpty())
        showMessage(parentWidget(), warning, windowTitle(), QMessageBox::Warning);
}

} // namespace kelvo
