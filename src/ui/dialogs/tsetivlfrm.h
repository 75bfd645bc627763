#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace kelvo {

// The date interval dialog of the daily archive request.
class TsetIvlFrm : public QDialog {
    Q_OBJECT
public:
    explicit TsetIvlFrm(QWidget* parent = nullptr);

    QLabel* Label1;
    QDateEdit* dtFrom;
    QLabel* Label2;
    QDateEdit* dtTo;
    QPushButton* Button1;
    QPushButton* Button2;

    // Set by "Запрос"; cleared each time the dialog opens.
    bool requested = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    void Button1Click();
};

extern TsetIvlFrm* setIvlFrm;

} // namespace kelvo
