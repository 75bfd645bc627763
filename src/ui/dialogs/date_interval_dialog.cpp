/*
 * Asks for the start and end dates of a daily archive request in a small modal window. askInterval
 * runs the window and reads both pickers only when the user accepted. accept closes the window
 * only while neither picker holds a refused text. showEvent resets both pickers to today each time
 * the window is shown.
 */
#include "date_interval_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "date_picker.h"
#include "window_placement.h"

namespace kelvo {

DateIntervalDialog::DateIntervalDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("setIvlFrm"));
    setWindowTitle(QStringLiteral("Интервал "));
    auto* fromLabel = new QLabel(QStringLiteral("Начальная дата"), this);
    fromLabel->setObjectName(QStringLiteral("Label1"));
    fromDate_ = new DatePicker(QStringLiteral("dtFrom"), this);
    auto* toLabel = new QLabel(QStringLiteral("Конечная дата"), this);
    toLabel->setObjectName(QStringLiteral("Label2"));
    toDate_ = new DatePicker(QStringLiteral("dtTo"), this);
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
    // Fixed at 217 by 123, or larger if the layout needs more, so the window cannot be resized.
    setFixedSize(QSize(217, 123).expandedTo(sizeHint()));
}

std::optional<DateInterval> DateIntervalDialog::askInterval() {
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // The dates come back exactly as picked; the dialog does not put the two in order.
    return DateInterval{fromDate_->date(), toDate_->date()};
}

void DateIntervalDialog::accept() {
    // picked moves the focus to the first picker holding a refused text and returns false, so the
    // window stays open on it.
    if (picked({fromDate_, toDate_}))
        QDialog::accept();
}

void DateIntervalDialog::showEvent(QShowEvent* event) {
    // Each askInterval starts from today, and showDate also clears a red mark left from the last
    // time the window was open.
    fromDate_->showDate(QDate::currentDate());
    toDate_->showDate(QDate::currentDate());
    centreOnScreen(this);
    QDialog::showEvent(event);
}

} // namespace kelvo
