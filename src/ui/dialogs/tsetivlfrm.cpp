/*
 * Builds the date interval dialog: two calendar date pickers and the buttons "Запрос" and
 * "Отмена". Each time the dialog is shown, both dates reset to today and `requested` is cleared.
 * Only "Запрос" sets `requested`, and it does so before accepting. A caller therefore reads
 * `requested` after the dialog closes to tell a request from "Отмена" or a closed window, both of
 * which reject.
 */
#include "tsetivlfrm.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "window_placement.h"

namespace kelvo {

TsetIvlFrm* setIvlFrm = nullptr;

namespace {

// Both pickers share the day.month.year display and the calendar popup.
QDateEdit* newDatePicker(QWidget* parent, const QString& name) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

TsetIvlFrm::TsetIvlFrm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("setIvlFrm"));
    setWindowTitle(QStringLiteral("Иитервал "));
    Label1 = new QLabel(QStringLiteral("Начальная дата"), this);
    dtFrom = newDatePicker(this, QStringLiteral("dtFrom"));
    Label2 = new QLabel(QStringLiteral("Конечная дата"), this);
    dtTo = newDatePicker(this, QStringLiteral("dtTo"));
    Button1 = new QPushButton(QStringLiteral("Запрос"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(dtFrom, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(dtTo, 1, 1);
    grid->addWidget(Button1, 2, 0);
    grid->addWidget(Button2, 2, 1);
    connect(Button1, &QPushButton::clicked, this, &TsetIvlFrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(QSize(217, 123).expandedTo(sizeHint()));
}

// FormActivate runs before the dialog appears, so each opening starts from today's dates and an
// unset flag, whatever the previous opening left behind.
void TsetIvlFrm::showEvent(QShowEvent* event) {
    FormActivate();
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void TsetIvlFrm::FormActivate() {
    dtFrom->setDate(QDate::currentDate());
    dtTo->setDate(QDate::currentDate());
    requested = false;
}

// The flag is set before accept(), so it is already true when the caller sees the dialog's result.
void TsetIvlFrm::Button1Click() {
    requested = true;
    accept();
}

} // namespace kelvo
