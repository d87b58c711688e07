#pragma once
// How the data-table report writes numbers. Both forms use the general format: up to
// 15 significant digits, no trailing zeros after the decimal separator, and exponent
// form (mantissa, "E", sign, at least two exponent digits: 1E-05, 1.5E+20) when the
// magnitude, rounded to 15 digits, is below 0.0001 or at least 1E15.
//
// The decimal separator is the user's locale's and is passed in; nothing here reads
// the process locale. A value that is not finite cannot be printed and raises
// rt::OverflowError (a platform double never holds one).
#include <string>

namespace dovrane::report {

inline constexpr int kPrintSignificantDigits = 15;

// The print form of a number item: a blank for zero or more, "-" for a negative value,
// the digits without a 0 before the decimal separator below 1, then one blank.
// 0.5 -> " .5 ", 12.5 -> " 12.5 ", 0 -> " 0 ", -32767 -> "-32767 ", 1E-05 -> " 1E-05 ".
std::string printForm(double value, char decimalSeparator = '.');

// The plain text form of a number inside a text: the same digits with the 0 before the
// decimal separator and no added blanks. 0.5 -> "0.5", -32767 -> "-32767".
std::string plainForm(double value, char decimalSeparator = '.');

}  // namespace dovrane::report
