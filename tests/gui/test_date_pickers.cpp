// The date pickers of the interval and print range dialogs: Russian whatever the system's
// locale, and typed dates taken section by section with the year kept.
#include <optional>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "dialogs/date_interval_dialog.h"
#include "dialogs/date_picker.h"
#include "dialogs/print_range_dialog.h"
#include "named_child.h"

using namespace kelvo;
using test::child;

namespace {

// Presses the keys of `typed` on `picker`: words of digits, "Tab" and "Enter".
void typeInto(QWidget* picker, const QString& typed) {
    for (const QString& word : typed.split(QLatin1Char(' '))) {
        if (word == QStringLiteral("Tab"))
            QTest::keyClick(picker, Qt::Key_Tab);
        else if (word == QStringLiteral("Enter"))
            QTest::keyClick(picker, Qt::Key_Return);
        else
            QTest::keyClicks(picker, word);
    }
}

// Whether the picker shows the red mark: its field, a good part of what it draws, in the colour.
bool markedRed(QWidget* picker) {
    const QImage drawn = picker->grab().toImage();
    int red = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            red += drawn.pixelColor(x, y) == kRefusedColour ? 1 : 0;
    }
    return red > drawn.width() * drawn.height() / 4;
}

} // namespace

class DatePickersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // As under LANG=C.UTF-8: the pickers must not take the system's names.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void calendarsAreRussian_data() {
        QTest::addColumn<QString>("picker");
        QTest::newRow("interval") << "dtFrom";
        QTest::newRow("print range") << "prnIvlTo";
    }
    void calendarsAreRussian() {
        QFETCH(QString, picker);
        DateIntervalDialog interval;
        PrintRangeDialog printRange;
        QWidget* dialog =
            picker == QStringLiteral("dtFrom") ? static_cast<QWidget*>(&interval) : &printRange;
        auto* edit = child<QDateEdit>(dialog, picker.toLatin1().constData());
        QCalendarWidget* calendar = edit->calendarWidget();
        calendar->setCurrentPage(2026, 12);
        QCOMPARE(child<QToolButton>(calendar, "qt_calendar_monthbutton")->text(),
                 QStringLiteral("декабрь"));
        // The day names head the grid, the week starting on Monday.
        const QAbstractItemModel* days =
            child<QTableView>(calendar, "qt_calendar_calendarview")->model();
        QStringList heads;
        for (int column = 0; column < days->columnCount(); ++column) {
            if (const QString head = days->index(0, column).data().toString(); !head.isEmpty())
                heads << head;
        }
        QCOMPARE(heads, (QStringList{"пн", "вт", "ср", "чт", "пт", "сб", "вс"}));
        // The numbers stay the program's own.
        edit->setDate(QDate(2026, 12, 5));
        QCOMPARE(edit->text(), QStringLiteral("05.12.2026"));
    }

    // Typed into the interval dialog's first picker, then Enter: a day and a month keep the
    // year; a year below 2000, or one not typed in full, is refused with the picker's red
    // mark, and the dialog stays open.
    void typedDates_data() {
        const int year = QDate::currentDate().year();
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date"); // none: refused
        QTest::newRow("day, Tab, month") << "05 Tab 08 Enter" << QDate(year, 8, 5);
        QTest::newRow("one digit each") << "5 Tab 8 Enter" << QDate(year, 8, 5);
        QTest::newRow("and a year") << "05 Tab 08 Tab 2024 Enter" << QDate(2024, 8, 5);
        QTest::newRow("a year of the last century") << "05 Tab 08 Tab 1999 Enter" << QDate();
        QTest::newRow("a two-digit year") << "05 Tab 08 Tab 08 Enter" << QDate();
    }
    void typedDates() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        DateIntervalDialog dialog;
        auto* from = child<DatePicker>(&dialog, "dtFrom");
        bool typedIn = false;
        bool refused = false;
        bool stayedOpen = false;
        bool marked = false;
        QTimer::singleShot(0, &dialog, [&] {
            // The dialog opens with the first picker's day ready for typing.
            dialog.activateWindow();
            if (!QTest::qWaitForWindowActive(&dialog) || QApplication::focusWidget() != from) {
                dialog.reject();
                return;
            }
            typeInto(from, typed);
            typedIn = true;
            refused = from->refused();
            stayedOpen = dialog.isVisible();
            marked = markedRed(from);
            if (dialog.isVisible())
                dialog.reject();
        });
        const std::optional<DateInterval> interval = dialog.askInterval();
        QVERIFY(typedIn);
        QCOMPARE(refused, !date.isValid());
        QCOMPARE(stayedOpen, !date.isValid());
        QCOMPARE(marked, !date.isValid());
        if (date.isValid()) {
            QVERIFY(interval);
            QCOMPARE(interval->from, date);
            QCOMPARE(interval->to, QDate::currentDate());
        }
    }

    // The red mark goes when the picker is shown anew or given a date.
    void aRefusedDateIsMarkedUntilTheNextDate() {
        DatePicker picker(QStringLiteral("picker"));
        picker.show();
        picker.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&picker));
        picker.setFocus(Qt::TabFocusReason);
        typeInto(&picker, QStringLiteral("05 Tab 08 Tab 08 Enter"));
        QVERIFY(picker.refused());
        QVERIFY(markedRed(&picker));
        QVERIFY(!picker.toolTip().isEmpty());
        // Its calendar keeps its own colours.
        QVERIFY(!markedRed(picker.calendarWidget()));
        QVERIFY(!picked({&picker}));
        picker.showDate(QDate(2024, 8, 5));
        QVERIFY(!picker.refused());
        QVERIFY(!markedRed(&picker));
        QVERIFY(picker.toolTip().isEmpty());
        QVERIFY(picked({&picker}));
    }
};

QTEST_MAIN(DatePickersTest)
#include "test_date_pickers.moc"
