#include "print_range_dialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "window_placement.h"

namespace kelvo {
namespace {

QDateEdit* newDatePicker(QWidget* parent, const QString& name) {
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

QPushButton* newButton(QWidget* parent, const QString& name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

PrintRangeDialog::PrintRangeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("prnIvl"));
    setWindowTitle(QStringLiteral("Выбор диапазона печати"));
    formCombo = new QComboBox(this);
    formCombo->setObjectName(QStringLiteral("fsCombo"));
    formCombo->addItem(QStringLiteral("Форма отчета с объемом"));

    kindPages = new QTabWidget(this);
    kindPages->setObjectName(QStringLiteral("hdtPage"));
    dailyPage = new QWidget;
    dailyPage->setObjectName(QStringLiteral("hdtSheet"));
    fromDate = newDatePicker(dailyPage, QStringLiteral("prnIvlFrom"));
    toDate = newDatePicker(dailyPage, QStringLiteral("prnIvlTo"));
    auto* dailyGrid = new QGridLayout(dailyPage);
    dailyGrid->addWidget(new QLabel(QStringLiteral("Начальная дата"), dailyPage), 0, 0);
    dailyGrid->addWidget(new QLabel(QStringLiteral("Конечная дата"), dailyPage), 0, 1);
    dailyGrid->addWidget(fromDate, 1, 0);
    dailyGrid->addWidget(toDate, 1, 1);
    dailyGrid->setRowStretch(2, 1);

    hourlyPage = new QWidget;
    hourlyPage->setObjectName(QStringLiteral("hrdtSheet"));
    dayList = new QListWidget(hourlyPage);
    dayList->setObjectName(QStringLiteral("clb"));
    tickAllButton =
        newButton(hourlyPage, QStringLiteral("Button3"), QStringLiteral("Выделить все "));
    untickAllButton =
        newButton(hourlyPage, QStringLiteral("Button4"), QStringLiteral("Убрать выделение"));
    // Enter prints, whichever of these buttons had the focus.
    tickAllButton->setAutoDefault(false);
    untickAllButton->setAutoDefault(false);
    auto* hourlyButtons = new QVBoxLayout;
    hourlyButtons->addWidget(tickAllButton);
    hourlyButtons->addWidget(untickAllButton);
    hourlyButtons->addStretch();
    auto* hourlyLayout = new QHBoxLayout(hourlyPage);
    hourlyLayout->addWidget(dayList, 1);
    hourlyLayout->addLayout(hourlyButtons);

    kindPages->addTab(dailyPage, QStringLiteral("Печать суточных"));
    kindPages->addTab(hourlyPage, QStringLiteral("Печать почасовых"));

    printButton = newButton(this, QStringLiteral("Button1"), QStringLiteral("Печать"));
    printButton->setDefault(true);
    cancelButton = newButton(this, QStringLiteral("Button2"), QStringLiteral("Отмена"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formCombo);
    layout->addWidget(kindPages, 1);
    layout->addLayout(buttons);

    connect(tickAllButton, &QPushButton::clicked, this, [this] { setAllTicks(true); });
    connect(untickAllButton, &QPushButton::clicked, this, [this] { setAllTicks(false); });
    connect(printButton, &QPushButton::clicked, this, &PrintRangeDialog::acceptPrint);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(QSize(360, 260).expandedTo(sizeHint()));
}

bool PrintRangeDialog::askDaily(const QDate& from, const QDate& to) {
    rangeStart_ = from;
    rangeEnd_ = to;
    showPage(dailyPage);
    exec();
    return printRequested;
}

bool PrintRangeDialog::askHourly(const QStringList& days) {
    dayList->clear();
    for (const QString& day : days) {
        auto* item = new QListWidgetItem(day, dayList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    showPage(hourlyPage);
    exec();
    return printRequested;
}

QDate PrintRangeDialog::from() const {
    return fromDate->date();
}

QDate PrintRangeDialog::to() const {
    return toDate->date();
}

QStringList PrintRangeDialog::tickedDays() const {
    QStringList days;
    for (int i = 0; i < dayList->count(); ++i) {
        if (dayList->item(i)->checkState() == Qt::Checked)
            days << dayList->item(i)->text();
    }
    return days;
}

void PrintRangeDialog::showEvent(QShowEvent* event) {
    printRequested = false;
    // The last dates a daily archive proposed: an hourly print leaves them as they were.
    if (rangeStart_.isValid())
        fromDate->setDate(rangeStart_);
    if (rangeEnd_.isValid())
        toDate->setDate(rangeEnd_);
    formCombo->setCurrentIndex(0);
    centreOnScreen(this);
    QDialog::showEvent(event);
}

void PrintRangeDialog::showPage(QWidget* page) {
    kindPages->setTabVisible(kindPages->indexOf(dailyPage), page == dailyPage);
    kindPages->setTabVisible(kindPages->indexOf(hourlyPage), page == hourlyPage);
    kindPages->setCurrentWidget(page);
}

void PrintRangeDialog::setAllTicks(bool ticked) {
    for (int i = 0; i < dayList->count(); ++i)
        dayList->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void PrintRangeDialog::acceptPrint() {
    printRequested = true;
    accept();
}

} // namespace kelvo
