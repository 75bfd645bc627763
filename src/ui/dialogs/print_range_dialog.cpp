/*
 * One dialog serves both kinds of report. askDaily and askHourly each leave only their own tab
 * visible, run the dialog modally and read the result into a ReportChoice: from and to for a daily
 * report, days for an hourly one. On the daily tab, accept closes only when neither date picker
 * holds a refused text; on the hourly tab it closes at once. The last daily range proposed is kept
 * in rangeStart_ and rangeEnd_ and put back into the pickers on every show, along with the first
 * report form.
 */
#include "print_range_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "date_picker.h"
#include "window_placement.h"

namespace kelvo {
namespace {

// Creates a button owned by parent and gives it the object name.
QPushButton* newButton(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

PrintRangeDialog::PrintRangeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("prnIvl"));
    setWindowTitle(QStringLiteral("Выбор диапазона печати"));
    formCombo_ = new QComboBox(this);
    formCombo_->setObjectName(QStringLiteral("fsCombo"));
    // The only form there is; showEvent selects index 0 each time the dialog is shown.
    formCombo_->addItem(QStringLiteral("Форма отчета с объемом"));

    kindPages_ = new QTabWidget(this);
    kindPages_->setObjectName(QStringLiteral("hdtPage"));
    // Pages start without a parent; addTab below makes the tab widget their owner.
    dailyPage_ = new QWidget;
    dailyPage_->setObjectName(QStringLiteral("hdtSheet"));
    fromDate_ = new DatePicker(QStringLiteral("prnIvlFrom"), dailyPage_);
    toDate_ = new DatePicker(QStringLiteral("prnIvlTo"), dailyPage_);
    auto* dailyGrid = new QGridLayout(dailyPage_);
    dailyGrid->addWidget(new QLabel(QStringLiteral("Начальная дата"), dailyPage_), 0, 0);
    dailyGrid->addWidget(new QLabel(QStringLiteral("Конечная дата"), dailyPage_), 0, 1);
    dailyGrid->addWidget(fromDate_, 1, 0);
    dailyGrid->addWidget(toDate_, 1, 1);
    // The empty row under the pickers takes the spare height, keeping them at the top of the tab.
    dailyGrid->setRowStretch(2, 1);

    hourlyPage_ = new QWidget;
    hourlyPage_->setObjectName(QStringLiteral("hrdtSheet"));
    dayList_ = new QListWidget(hourlyPage_);
    dayList_->setObjectName(QStringLiteral("clb"));
    auto* tickAllButton =
        newButton(hourlyPage_, QStringLiteral("Button3"), QStringLiteral("Выделить все "));
    auto* untickAllButton =
        newButton(hourlyPage_, QStringLiteral("Button4"), QStringLiteral("Убрать выделение"));
    // Enter prints, whichever of these buttons had the focus.
    tickAllButton->setAutoDefault(false);
    untickAllButton->setAutoDefault(false);
    auto* hourlyButtons = new QVBoxLayout;
    hourlyButtons->addWidget(tickAllButton);
    hourlyButtons->addWidget(untickAllButton);
    hourlyButtons->addStretch();
    auto* hourlyLayout = new QHBoxLayout(hourlyPage_);
    // The day list takes the spare width; the two buttons keep theirs.
    hourlyLayout->addWidget(dayList_, 1);
    hourlyLayout->addLayout(hourlyButtons);

    kindPages_->addTab(dailyPage_, QStringLiteral("Печать суточных"));
    kindPages_->addTab(hourlyPage_, QStringLiteral("Печать почасовых"));

    auto* printButton = newButton(this, QStringLiteral("Button1"), QStringLiteral("Печать"));
    printButton->setDefault(true);
    auto* cancelButton = newButton(this, QStringLiteral("Button2"), QStringLiteral("Отмена"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formCombo_);
    layout->addWidget(kindPages_, 1);
    layout->addLayout(buttons);

    connect(tickAllButton, &QPushButton::clicked, this, [this] { setAllTicks(true); });
    connect(untickAllButton, &QPushButton::clicked, this, [this] { setAllTicks(false); });
    connect(printButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // At least 360 by 260 to start with; unlike the other dialogs, this one can be resized.
    resize(QSize(360, 260).expandedTo(sizeHint()));
}

std::optional<ReportChoice> PrintRangeDialog::askDaily(const QDate& from, const QDate& to) {
    // Kept after this call: showEvent puts them into the pickers, so a later askHourly show puts
    // the same dates back.
    rangeStart_ = from;
    rangeEnd_ = to;
    // The tab is chosen before exec, so the window opens already showing it.
    showPage(dailyPage_);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    ReportChoice choice;
    // Only from and to are filled for a daily report.
    choice.from = fromDate_->date();
    choice.to = toDate_->date();
    return choice;
}

std::optional<ReportChoice> PrintRangeDialog::askHourly(const QStringList& days) {
    // The list is rebuilt on each call, so ticks from an earlier print do not carry over.
    dayList_->clear();
    for (const QString& day : days) {
        auto* item = new QListWidgetItem(day, dayList_);
        // Checkable and selectable but not editable: the user ticks days and cannot change their
        // text.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    showPage(hourlyPage_);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    ReportChoice choice;
    // With nothing ticked the choice still comes back, holding an empty list of days.
    choice.days = tickedDays();
    return choice;
}

QStringList PrintRangeDialog::tickedDays() const {
    QStringList days;
    for (int i = 0; i < dayList_->count(); ++i) {
        // Walked by row, so the days come back in the order askHourly was given them.
        if (dayList_->item(i)->checkState() == Qt::Checked)
            days << dayList_->item(i)->text();
    }
    return days;
}

void PrintRangeDialog::accept() {
    // Refused dates only matter on the daily tab; Печать on the hourly tab closes the dialog at
    // once.
    if (kindPages_->currentWidget() != dailyPage_ || picked({fromDate_, toDate_}))
        QDialog::accept();
}

void PrintRangeDialog::showEvent(QShowEvent* event) {
    // The last dates a daily archive proposed: an hourly print leaves them as they were.
    if (rangeStart_.isValid())
        fromDate_->showDate(rangeStart_);
    if (rangeEnd_.isValid())
        toDate_->showDate(rangeEnd_);
    // Every show starts on the first report form, whatever was chosen last time.
    formCombo_->setCurrentIndex(0);
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void PrintRangeDialog::showPage(QWidget* page) {
    // The other kind's tab is hidden, so the user cannot switch to it while the dialog is open.
    kindPages_->setTabVisible(kindPages_->indexOf(dailyPage_), page == dailyPage_);
    kindPages_->setTabVisible(kindPages_->indexOf(hourlyPage_), page == hourlyPage_);
    kindPages_->setCurrentWidget(page);
}

void PrintRangeDialog::setAllTicks(bool ticked) {
    // Ticks or unticks every row, whatever its state was.
    for (int i = 0; i < dayList_->count(); ++i)
        dayList_->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

} // namespace kelvo
