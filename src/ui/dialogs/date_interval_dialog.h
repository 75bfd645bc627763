#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace kelvo {

// The date interval dialog of the daily archive request.
class DateIntervalDialog : public QDialog {
    Q_OBJECT
public:
    explicit DateIntervalDialog(QWidget* parent = nullptr);

    QLabel* fromLabel;
    QDateEdit* fromDate;
    QLabel* toLabel;
    QDateEdit* toDate;
    QPushButton* requestButton;
    QPushButton* cancelButton;

    // Set by "Запрос"; cleared each time the dialog opens.
    bool requested = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void resetInterval();
    void acceptInterval();
};

} // namespace kelvo
