#pragma once

#include <optional>

#include <QDate>
#include <QDialog>

#include "common/date_interval.h"

namespace kelvo {

class DatePicker;

// The date interval dialog of the daily archive request.
class DateIntervalDialog : public QDialog {
    Q_OBJECT
public:
    explicit DateIntervalDialog(QWidget* parent = nullptr);

    // Shows the dialog modally, both dates today; the picked interval on "Запрос", nothing when
    // the dialog was closed otherwise.
    std::optional<DateInterval> askInterval();

    // Stays open while a picker holds a refused date.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    DatePicker* fromDate_;
    DatePicker* toDate_;
};

} // namespace kelvo
