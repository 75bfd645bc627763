#include "date_interval_dialog.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "window_placement.h"

namespace kelvo {

namespace {

QDateEdit* newDatePicker(QWidget* parent, const QString& name) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

DateIntervalDialog::DateIntervalDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("setIvlFrm"));
    setWindowTitle(QStringLiteral("Интервал "));
    fromLabel = new QLabel(QStringLiteral("Начальная дата"), this);
    fromDate = newDatePicker(this, QStringLiteral("dtFrom"));
    toLabel = new QLabel(QStringLiteral("Конечная дата"), this);
    toDate = newDatePicker(this, QStringLiteral("dtTo"));
    requestButton = new QPushButton(QStringLiteral("Запрос"), this);
    requestButton->setObjectName(QStringLiteral("Button1"));
    requestButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(fromLabel, 0, 0);
    grid->addWidget(fromDate, 0, 1);
    grid->addWidget(toLabel, 1, 0);
    grid->addWidget(toDate, 1, 1);
    grid->addWidget(requestButton, 2, 0);
    grid->addWidget(cancelButton, 2, 1);
    connect(requestButton, &QPushButton::clicked, this, &DateIntervalDialog::acceptInterval);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(QSize(217, 123).expandedTo(sizeHint()));
}

void DateIntervalDialog::showEvent(QShowEvent* event) {
    resetInterval();
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void DateIntervalDialog::resetInterval() {
    fromDate->setDate(QDate::currentDate());
    toDate->setDate(QDate::currentDate());
    requested = false;
}

void DateIntervalDialog::acceptInterval() {
    requested = true;
    accept();
}

} // namespace kelvo
