/*
 * Formats doubles as text with a point whatever the locale. fixedText takes the value's decimal
 * digits from std::to_chars and rounds them once with roundDigits. It then either places them
 * digit by digit around the point, or passes them to exponentText when the integer part needs more
 * digits than the precision allows.
 */
#include "number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include <QString>

namespace kelvo {

QString wholeText(double value) {
    return QString::number(qint64(std::trunc(value)));
}

namespace {

// The exact decimal digits of a double: enough digits that no rounding decision at 18 or
// fewer significant digits can be changed by the conversion's own rounding.
struct DecimalDigits {
    bool negative = false;
    std::string digits; // significant digits, first one non-zero
    int exponent = 0;   // power of ten of the first digit
};

DecimalDigits exactDigits(double value) {
    DecimalDigits d;
    d.negative = std::signbit(value);
    char buffer[160];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                std::chars_format::scientific, 120);
    // to_chars writes "d.ddd…e±XX": the exponent is read after the 'e' and the point is dropped,
    // so 123.5 gives digits "1235…" with exponent 2.
    std::string text(buffer, result.ptr);
    const auto ePos = text.find('e');
    d.exponent = std::stoi(text.substr(ePos + 1));
    for (char c : text.substr(0, ePos)) {
        if (c != '.')
            d.digits.push_back(c);
    }
    return d;
}

// Keeps `count` leading digits, rounding half away from zero; may carry into a new digit.
void roundDigits(DecimalDigits& d, int count) {
    if (count < 0) {
        d.digits = "0";
        return;
    }
    if (count >= int(d.digits.size()))
        return;
    // Only the first dropped digit decides, so rounding goes half away from zero on the magnitude:
    // "25" kept to 1 digit gives "3".
    const bool up = d.digits[count] >= '5';
    d.digits.resize(count);
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            // Every kept digit was a 9, so the carry adds a digit in front: "96" kept to 1 digit
            // gives "10", one power of ten higher.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    // Nothing or only zeros left, as when 0.004 is rounded to 2 decimals, becomes a plain unsigned
    // zero.
    if (d.digits.empty() || d.digits.find_first_not_of('0') == std::string::npos) {
        d.digits = "0";
        d.exponent = 0;
        d.negative = false;
    }
}

QString exponentText(DecimalDigits d, int precision) {
    roundDigits(d, precision);
    std::string mantissa = d.digits.substr(0, 1);
    std::string fraction = d.digits.substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        mantissa += "." + fraction;
    std::string exponent = std::to_string(std::abs(d.exponent));
    if (exponent.size() < 2)
        exponent.insert(exponent.begin(), '0');
    return QString::fromStdString((d.negative ? "-" : "") + mantissa + "E" +
                                  (d.exponent < 0 ? "-" : "+") + exponent);
}

} // namespace

QString fixedText(double value, int precision, int decimals) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = std::clamp(precision, 1, 18);
    decimals = std::max(decimals, 0);

    DecimalDigits d = exactDigits(value);
    // to_chars gives all zeros for 0.0 and -0.0, which breaks the rule that the first digit is
    // non-zero; both become an unsigned "0".
    if (value == 0) {
        d.digits = "0";
        d.exponent = 0;
        d.negative = false;
    }
    if (d.exponent + 1 > precision)
        return exponentText(d, precision);

    // Rounding can carry into a new integer digit: 99999.6 at precision 5 becomes 100000, which
    // now needs the exponent form ("1E+05").
    roundDigits(d, std::min(precision, d.exponent + 1 + decimals));
    if (d.exponent + 1 > precision)
        return exponentText(d, precision);

    std::string integer;
    std::string fraction;
    // Walks the powers of ten from the highest integer digit (the units when below 1) down to
    // -decimals, padding with '0' past the kept digits: 123.456 at 5/3 gives "123.460".
    for (int power = std::max(d.exponent, 0); power >= -decimals; --power) {
        const int index = d.exponent - power;
        const char digit = (index >= 0 && index < int(d.digits.size())) ? d.digits[index] : '0';
        (power >= 0 ? integer : fraction).push_back(digit);
    }
    std::string text = d.negative ? "-" : "";
    text += integer;
    if (decimals > 0)
        text += "." + fraction;
    return QString::fromStdString(text);
}

} // namespace kelvo

namespace kelvo {

QString significantText(double value, int digits) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace kelvo
