#pragma once

#include <optional>

#include <QDate>
#include <QDialog>
#include <QStringList>

#include "reports/report_choice.h"

class QComboBox;
class QListWidget;
class QTabWidget;
class QWidget;

namespace kelvo {

class DatePicker;

// The print range dialog: the dates of a daily report or the days of an hourly one.
class PrintRangeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintRangeDialog(QWidget* parent = nullptr);

    // Shows the daily page, proposing `from`..`to`; on "Печать" the picked dates (the range
    // rule reads them at their late times of day), nothing when the dialog closed otherwise.
    std::optional<ReportChoice> askDaily(const QDate& from, const QDate& to);
    // Shows the hourly page with `days`, none ticked; on "Печать" the ticked days in the
    // list's order, nothing when the dialog closed otherwise.
    std::optional<ReportChoice> askHourly(const QStringList& days);
    // Stays open while a date picker holds a refused date.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPage(QWidget* page);
    void setAllTicks(bool ticked);
    QStringList tickedDays() const;

    QComboBox* formCombo_;
    QTabWidget* kindPages_;
    QWidget* dailyPage_;
    DatePicker* fromDate_;
    DatePicker* toDate_;
    QWidget* hourlyPage_;
    QListWidget* dayList_;
    QDate rangeStart_;
    QDate rangeEnd_;
};

} // namespace kelvo
