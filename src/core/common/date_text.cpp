#include "date_text.h"

namespace kelvo {
namespace {

// Digits written straight into the text: the archive tree writes one date and time per data
// file, and QDate::toString parses its format string on every call.
char16_t* putDigits(char16_t* at, int value, int width) {
    for (int k = width - 1; k >= 0; --k, value /= 10)
        at[k] = char16_t(u'0' + value % 10);
    return at + width;
}

} // namespace

QString dateText(const QDate& date) {
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(QStringLiteral("dd.MM.yyyy"));
    char16_t text[10];
    char16_t* at = putDigits(text, date.day(), 2);
    *at++ = u'.';
    at = putDigits(at, date.month(), 2);
    *at++ = u'.';
    putDigits(at, date.year(), 4);
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString timeText(const QTime& time) {
    if (!time.isValid())
        return QString();
    char16_t text[8];
    const int hourWidth = time.hour() < 10 ? 1 : 2;
    char16_t* at = putDigits(text, time.hour(), hourWidth);
    *at++ = u':';
    at = putDigits(at, time.minute(), 2);
    *at++ = u':';
    putDigits(at, time.second(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 6 + hourWidth);
}

QString dateTimeText(const QDateTime& dateTime) {
    return dateTimeText(dateTime.date(), dateTime.time());
}

QString dateTimeText(const QDate& date, const QTime& time) {
    if (time == QTime(0, 0))
        return dateText(date);
    return dateText(date) + QLatin1Char(' ') + timeText(time);
}

QDate parseDateText(const QString& text) {
    // The shape every record's date has, read directly: sorting and loading parse thousands of
    // them, and QDate::fromString parses its format string each time. Anything else takes
    // the general road.
    const QString trimmed = text.trimmed();
    const auto digit = [&](qsizetype i) { return trimmed[i] >= u'0' && trimmed[i] <= u'9'; };
    const auto number = [&](qsizetype from, qsizetype count) {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i)
            value = value * 10 + (trimmed[i].unicode() - u'0');
        return value;
    };
    if (trimmed.size() == 10 && trimmed[2] == u'.' && trimmed[5] == u'.' && digit(0) && digit(1) &&
        digit(3) && digit(4) && digit(6) && digit(7) && digit(8) && digit(9))
        return QDate(number(6, 4), number(3, 2), number(0, 2));
    return QDate::fromString(trimmed, QStringLiteral("dd.MM.yyyy"));
}

} // namespace kelvo
