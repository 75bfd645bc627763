#include "date_picker.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

namespace kelvo {

namespace {

const QLocale kRussian(QLocale::Russian, QLocale::Russia);

} // namespace

DatePicker::DatePicker(const QString& name, QWidget* parent) : QDateEdit(parent) {
    setObjectName(name);
    // Month and day names come from the locale, not from Qt's translations; the numbers the
    // picker shows are dd.MM.yyyy either way.
    setLocale(kRussian);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(QDate(2000, 1, 1));
    setDate(QDate::currentDate());
    setCalendarPopup(true);
    calendarWidget()->setLocale(kRussian);
    calendarWidget()->setFirstDayOfWeek(Qt::Monday);
    // A date picked in the calendar, or set by the program, is a date the picker took; the
    // date it falls back to after a refused text is not.
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!fallingBack_)
            setRefused(false);
    });
}

void DatePicker::showDate(const QDate& date) {
    setDate(date);
    setRefused(false);
}

bool DatePicker::event(QEvent* event) {
    // A technician types a day, Tab, a month: the Tab after a day typed in full would
    // otherwise skip the month, and the month would go into the year.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && movedOn_) {
            movedOn_ = false;
            return true;
        }
    }
    return QDateEdit::event(event);
}

void DatePicker::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter)
        judgeTypedText();
    else if (!event->text().isEmpty())
        setRefused(false);
    const Section before = currentSection();
    {
        const QScopedValueRollback falling(fallingBack_, enter);
        QDateEdit::keyPressEvent(event);
    }
    movedOn_ =
        !event->text().isEmpty() && event->text().front().isDigit() && currentSection() != before;
}

void DatePicker::focusOutEvent(QFocusEvent* event) {
    judgeTypedText();
    movedOn_ = false;
    const QScopedValueRollback falling(fallingBack_, true);
    QDateEdit::focusOutEvent(event);
}

void DatePicker::judgeTypedText() {
    // The text differs from the picker's date only while the picker has not taken it.
    if (lineEdit()->text() != textFromDateTime(dateTime()))
        setRefused(true);
}

void DatePicker::setRefused(bool refused) {
    if (refused == refused_)
        return;
    refused_ = refused;
    // The text's field alone: a palette of the picker would also colour its calendar.
    lineEdit()->setStyleSheet(
        refused ? QStringLiteral("QLineEdit { background: %1; }").arg(kRefusedColour.name())
                : QString());
    setToolTip(refused ? QStringLiteral("Год: четыре цифры, не ранее 2000") : QString());
}

bool picked(const QList<DatePicker*>& pickers) {
    for (DatePicker* picker : pickers) {
        if (picker->refused()) {
            picker->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace kelvo
