#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kelvo {

// The print range dialog: the dates of a daily report or the days of an hourly one.
class PrintRangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintRangeDialog(QWidget* parent = nullptr);

    QComboBox* formCombo;
    QTabWidget* kindPages;
    QWidget* dailyPage;
    QDateEdit* fromDate;
    QDateEdit* toDate;
    QWidget* hourlyPage;
    QListWidget* dayList;
    QPushButton* tickAllButton;
    QPushButton* untickAllButton;
    QPushButton* printButton;
    QPushButton* cancelButton;

    // Shows the daily page, proposing `from`..`to`; true when the user asked to print.
    bool askDaily(const QDate& from, const QDate& to);
    // Shows the hourly page with `days`, none ticked; true when the user asked to print.
    bool askHourly(const QStringList& days);

    // The picked dates; the range rule reads them at their late times of day.
    QDate from() const;
    QDate to() const;
    // The ticked days, in the list's order.
    QStringList tickedDays() const;

    // Set by "Печать"; cleared each time the dialog opens.
    bool printRequested = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPage(QWidget* page);
    void setAllTicks(bool ticked);
    void acceptPrint();

    QDate rangeStart_;
    QDate rangeEnd_;
};

} // namespace kelvo
