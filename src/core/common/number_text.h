#pragma once

#include <QString>

namespace kelvo {

// "Fixed p/d": the value rounded once (half away from zero) to p significant digits or
// d decimals, whichever is tighter, padded with zeros to d decimals. When the integer part
// has more than p digits the exponent form (1.23456789012E+12) is used instead.
// Always with a point, whatever the process locale.
QString fixedText(double value, int precision, int decimals);

// A whole number, the value cut towards zero (-5.7 gives "-5").
QString wholeText(double value);

} // namespace kelvo

namespace kelvo {

// The value with at most `digits` significant digits in the shortest of fixed and exponent
// form, as C's "%.9g" writes it, with a point whatever the process locale.
QString significantText(double value, int digits = 9);

} // namespace kelvo
