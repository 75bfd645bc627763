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
    auto* fromLabel = new QLabel(QStringLiteral("Начальная дата"), this);
    fromLabel->setObjectName(QStringLiteral("Label1"));
    fromDate_ = newDatePicker(this, QStringLiteral("dtFrom"));
    auto* toLabel = new QLabel(QStringLiteral("Конечная дата"), this);
    toLabel->setObjectName(QStringLiteral("Label2"));
    toDate_ = newDatePicker(this, QStringLiteral("dtTo"));
    auto* requestButton = new QPushButton(QStringLiteral("Запрос"), this);
    requestButton->setObjectName(QStringLiteral("Button1"));
    requestButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(fromLabel, 0, 0);
    grid->addWidget(fromDate_, 0, 1);
    grid->addWidget(toLabel, 1, 0);
    grid->addWidget(toDate_, 1, 1);
    grid->addWidget(requestButton, 2, 0);
    grid->addWidget(cancelButton, 2, 1);
    connect(requestButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(QSize(217, 123).expandedTo(sizeHint()));
}

std::optional<DateInterval> DateIntervalDialog::askInterval() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return DateInterval{fromDate_->date(), toDate_->date()};
}

void DateIntervalDialog::showEvent(QShowEvent* event) {
    fromDate_->setDate(QDate::currentDate());
    toDate_->setDate(QDate::currentDate());
    centreOnScreen(this);
    QDialog::showEvent(event);
}

} // namespace kelvo
