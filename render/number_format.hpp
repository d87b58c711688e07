#pragma once
// Axis numbers in the printf-style format a host gives (C's printf rules for one value).
#include <string>

namespace render {

// Formats value with format, which must hold exactly one conversion of f, F, e, E, g, G,
// a or A (the value as given) or d, i (the value rounded to the nearest integer), with
// optional flags, width and precision of at most two digits each, and any literal text
// ("%%" for a percent sign). Any other format (none or two conversions, %s, %n, '*',
// length modifiers) is not trusted to printf and the value is formatted with "%g".
std::string formatNumber(const std::string& format, double value);

}  // namespace render
