/*
 * Checks the text helpers: fixed-point numbers, dates and times, date parsing, conversion between
 * date-times and read-time day numbers, and Russian row-count phrases. Each _data table feeds the
 * slot after it, which compares one helper call with the expected text or value.
 */
#include <clocale>

#include <QCoreApplication>
#include <QTest>

#include "common/date_text.h"
#include "common/number_text.h"
#include "common/read_time.h"
#include "common/row_count_text.h"

using namespace kelvo;

class NumberTextTest : public QObject {
    Q_OBJECT
private slots:
    // precision limits the significant digits and decimals sets the places after the point. Ties
    // round away from zero. When the whole part uses up the digits, the extra places come out as
    // zeros: 1234.56 keeps 5 digits as 1234.6, then pads to 1234.60. A value needing more than
    // precision whole digits switches to exponent form with trailing zeros dropped.
    void fixed_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("tie rounds away from zero") << 0.125 << 5 << 2 << "0.13";
        QTest::newRow("negative tie") << -2.125 << 5 << 2 << "-2.13";
        QTest::newRow("tie at a whole") << 2.5 << 5 << 0 << "3";
        QTest::newRow("below a tie") << 0.124999 << 5 << 2 << "0.12";
        QTest::newRow("padded") << 1.5 << 12 << 3 << "1.500";
        // The float is not exactly 123.45 once widened to double, yet it still prints as 123.450.
        QTest::newRow("float 123.45") << double(123.45f) << 12 << 3 << "123.450";
        QTest::newRow("precision tighter") << 123.456 << 5 << 2 << "123.46";
        QTest::newRow("precision tighter still") << 1234.56 << 5 << 2 << "1234.60";
        QTest::newRow("p digits exactly") << 99999.4 << 5 << 1 << "99999.0";
        QTest::newRow("carry into a new digit") << 9.996 << 5 << 2 << "10.00";
        QTest::newRow("zero") << 0.0 << 5 << 2 << "0.00";
        // A negative value that rounds to zero prints without a minus sign.
        QTest::newRow("negative rounds to zero") << -0.001 << 5 << 2 << "0.00";
        QTest::newRow("small") << 0.0004 << 12 << 3 << "0.000";
        QTest::newRow("exponent form") << 1234567890123.0 << 12 << 3 << "1.23456789012E+12";
        QTest::newRow("exponent, trailing zeros dropped") << 123456.0 << 5 << 1 << "1.2346E+05";
        // 99999.6 rounds to 100000, six digits against a precision of 5, so it falls into exponent
        // form as 1E+05.
        QTest::newRow("carry past p digits") << 99999.6 << 5 << 1 << "1E+05";
        QTest::newRow("whole") << 10000.0 << 12 << 0 << "10000";
    }
    void fixed() {
        QFETCH(double, value);
        QFETCH(int, precision);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(fixedText(value, precision, decimals), text);
    }

    // Twelve significant digits keep 1234567890120, and the thirteenth digit is lost in the round
    // trip.
    void exponentFormReadsBack() {
        bool ok = false;
        const double back = fixedText(1234567890123.0, 12, 3).toDouble(&ok);
        QVERIFY(ok);
        QCOMPARE(back, 1234567890120.0);
    }

    void pointWhateverTheLocale() {
        // A comma locale, if the machine has one, must not leak into the texts.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        QCOMPARE(fixedText(3.25, 5, 2), QStringLiteral("3.25"));
        QCOMPARE(fixedText(1e15, 5, 2), QStringLiteral("1E+15"));
        std::setlocale(LC_ALL, "C");
    }

    // Dates are zero-padded day.month.year with a four-digit year, and the hour is not padded. A
    // date-time at midnight shows the date alone.
    void datesAndTimes() {
        QCOMPARE(dateText(QDate(2007, 3, 5)), QStringLiteral("05.03.2007"));
        QCOMPARE(timeText(QTime(7, 5, 9)), QStringLiteral("7:05:09"));
        QCOMPARE(dateTimeText(QDateTime(QDate(2007, 3, 5), QTime(0, 0))),
                 QStringLiteral("05.03.2007"));
        QCOMPARE(dateTimeText(QDateTime(QDate(2007, 3, 5), QTime(13, 0, 1))),
                 QStringLiteral("05.03.2007 13:00:01"));
        QCOMPARE(dateText(QDate(100, 1, 2)), QStringLiteral("02.01.0100"));
        QCOMPARE(timeText(QTime(23, 59, 59)), QStringLiteral("23:59:59"));
    }

    // Only a two-digit day and month, a four-digit year and dots are accepted, with blanks
    // trimmed. Any other text, or a day the calendar lacks, gives a null QDate.
    void parsedDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("record date") << "31.12.2026" << QDate(2026, 12, 31);
        QTest::newRow("blanks around") << " 05.03.2007 " << QDate(2007, 3, 5);
        QTest::newRow("leap day") << "29.02.2008" << QDate(2008, 2, 29);
        QTest::newRow("no such day") << "31.04.2026" << QDate();
        QTest::newRow("no leap day") << "29.02.2007" << QDate();
        QTest::newRow("day zero") << "00.03.2007" << QDate();
        QTest::newRow("month 13") << "01.13.2007" << QDate();
        QTest::newRow("one-digit day") << "5.03.2007" << QDate();
        QTest::newRow("two-digit year") << "05.03.07" << QDate();
        QTest::newRow("other separator") << "05-03-2007" << QDate();
        QTest::newRow("trailing text") << "05.03.2007x" << QDate();
    }
    void parsedDates() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(parseDateText(text), date);
    }

    // A read time counts days from the epoch, with the fraction as the time of day, so .5 is noon.
    // −1.25 is day −1 with a quarter day added, which gives 06:00, not 1.25 days back. NaN and
    // out-of-range values fall back to the epoch.
    void readTimes() {
        const QDateTime noon(QDate(2007, 3, 5), QTime(12, 0));
        QCOMPARE(dateTimeToReadTime(noon), 39146.5);
        QCOMPARE(readTimeToDateTime(39146.5), noon);
        QCOMPARE(readTimeToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
        const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
        QCOMPARE(readTimeToDateTime(std::nan("")), epoch);
        QCOMPARE(readTimeToDateTime(1e300), epoch);
        QCOMPARE(readTimeToDateTime(-1e300), epoch);
    }

    // The verb and the noun agree with the number, the teens included.
    void rowCounts_data() {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << false << 0 << "Считано 0 строк";
        QTest::newRow("1") << false << 1 << "Считана 1 строка";
        QTest::newRow("4") << false << 4 << "Считано 4 строки";
        QTest::newRow("5") << false << 5 << "Считано 5 строк";
        QTest::newRow("11") << false << 11 << "Считано 11 строк";
        QTest::newRow("12") << false << 12 << "Считано 12 строк";
        QTest::newRow("21") << false << 21 << "Считана 21 строка";
        QTest::newRow("22") << false << 22 << "Считано 22 строки";
        QTest::newRow("111") << false << 111 << "Считано 111 строк";
        QTest::newRow("240") << false << 240 << "Считано 240 строк";
        QTest::newRow("loaded 1") << true << 1 << "Загружена 1 строка";
        QTest::newRow("loaded 3") << true << 3 << "Загружено 3 строки";
        QTest::newRow("loaded 1022") << true << 1022 << "Загружено 1022 строки";
        QTest::newRow("loaded 30") << true << 30 << "Загружено 30 строк";
    }
    void rowCounts() {
        QFETCH(bool, loaded);
        QFETCH(int, count);
        QFETCH(QString, text);
        // loaded picks the "Загружен-" verb over "Считан-", and the count sets its ending.
        QCOMPARE(rowCountText(loaded ? RowsCame::Loaded : RowsCame::Read, count), text);
    }
};

QTEST_APPLESS_MAIN(NumberTextTest)
#include "test_number_text.moc"
