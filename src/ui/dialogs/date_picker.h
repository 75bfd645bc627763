#pragma once

#include <QColor>
#include <QDateEdit>

namespace kelvo {

// The background of a picker whose typed text was refused.
inline const QColor kRefusedColour(255, 200, 200);

// The program's date picker: dd.MM.yyyy with a drop-down calendar, in Russian whatever the
// system's locale, and no date before 2000 (the meters keep two-digit years of this century).
// Typing goes section by section: after a day typed in full, Tab goes on to the month and not
// past it. A typed text the picker cannot take (a year below 2000, a year not typed in full)
// is refused: the picker keeps its date and is marked red until it is edited again.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    DatePicker(const QString& name, QWidget* parent = nullptr);

    // Shows `date` and drops the red mark.
    void showDate(const QDate& date);
    // The last text typed was refused.
    bool refused() const { return refused_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Called where the picker takes what was typed (Enter, leaving it): before the picker
    // falls back to its date, so the text is still the user's.
    void judgeTypedText();
    void setRefused(bool refused);

    bool refused_ = false;
    // The picker is taking or refusing what was typed (Enter, leaving it).
    bool fallingBack_ = false;
    // The last key typed filled a section and the picker moved on to the next by itself.
    bool movedOn_ = false;
};

// Whether a dialog may take the dates of its pickers: false, with the focus on the first
// picker whose text was refused, when one was. A dialog that took its old date instead would
// act on a date the user did not type.
bool picked(const QList<DatePicker*>& pickers);

} // namespace kelvo
