/*
 * Turns a finite double into decimal text in two stages: the magnitude is rounded to significant
 * digits and a decimal exponent, then these are laid out in fixed or exponent form. The two public
 * functions reject non-finite values first and add the sign themselves, so the helpers between
 * them only see magnitudes.
 */
#include "report/print_number.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "runtime/errors.hpp"

namespace dovrane::report {

namespace {

// Below 1E-04 (decimal exponent -5 and lower) and from 1E15 numbers take exponent form.
constexpr int kSmallestFixedExponent = -4;
constexpr int kLargestFixedExponent = 14;
constexpr int kMinExponentDigits = 2;

struct Digits {
    std::string significant;  // 1 to 15 digits, first one non-zero, no trailing zeros
    // 12.5 is held as "125" with exponent 1, that is 0.125 * 10^2.
    int exponent = 0;         // value = 0.d1d2d3... * 10^(exponent + 1)
};

// The magnitude rounded to 15 significant digits. Formatting through to_chars keeps the
// process locale out of it.
Digits roundedDigits(double magnitude) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                         kPrintSignificantDigits - 1);
    if (ec != std::errc()) throw rt::OverflowError("A number could not be printed");
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));  // d.ddddde±xx
    const std::size_t e = text.find('e');
    Digits d;
    for (const char c : text.substr(0, e))
        if (c != '.') d.significant.push_back(c);
    while (d.significant.size() > 1 && d.significant.back() == '0') d.significant.pop_back();
    // The copy into a string gives atoi the terminating null that a string_view lacks; atoi
    // accepts the leading sign of "+20" or "-05".
    d.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    return d;
}

std::string generalForm(double magnitude, bool zeroBeforeSeparator, char separator) {
    // Zero leaves early because Digits requires a non-zero first digit.
    if (magnitude == 0.0) return "0";
    const Digits d = roundedDigits(magnitude);
    const std::string& s = d.significant;
    const int count = static_cast<int>(s.size());
    std::string out;
    // The exponent is tested after rounding, so 999999999999999.9 has already become 1 with
    // exponent 15 and is written 1E+15.
    if (d.exponent < kSmallestFixedExponent || d.exponent > kLargestFixedExponent) {
        out.push_back(s[0]);
        if (count > 1) {
            out.push_back(separator);
            out.append(s, 1);
        }
        out.push_back('E');
        out.push_back(d.exponent < 0 ? '-' : '+');
        std::string exponentDigits = std::to_string(std::abs(d.exponent));
        if (static_cast<int>(exponentDigits.size()) < kMinExponentDigits)
            exponentDigits.insert(0, static_cast<std::size_t>(kMinExponentDigits) - exponentDigits.size(), '0');
        out += exponentDigits;
        return out;
    }
    if (d.exponent < 0) {
        if (zeroBeforeSeparator) out.push_back('0');
        out.push_back(separator);
        // The zeros between separator and first digit: 0.05 has exponent -2, so one zero precedes
        // the "5".
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += s;
        return out;
    }
    const int integerDigits = d.exponent + 1;
    // No fraction remains, so zeros fill the places up to the units: 1200 is "12" with four
    // integer digits and gains two zeros.
    if (count <= integerDigits) {
        out = s;
        out.append(static_cast<std::size_t>(integerDigits - count), '0');
        return out;
    }
    // Here at least one digit is left for the fraction: "125" with two integer digits splits into
    // "12" and "5".
    out.assign(s, 0, static_cast<std::size_t>(integerDigits));
    out.push_back(separator);
    out.append(s, static_cast<std::size_t>(integerDigits));
    return out;
}

void requireFinite(double value) {
    if (!std::isfinite(value)) throw rt::OverflowError("A number that is not finite cannot be printed");
}

}  // namespace

std::string printForm(double value, char decimalSeparator) {
    requireFinite(value);
    // Negative zero compares equal to zero, so it gets the blank and not a minus sign.
    const bool negative = value < 0.0;
    std::string out(1, negative ? '-' : ' ');
    out += generalForm(std::fabs(value), false, decimalSeparator);
    out.push_back(' ');
    return out;
}

std::string plainForm(double value, char decimalSeparator) {
    requireFinite(value);
    std::string out = value < 0.0 ? "-" : "";
    out += generalForm(std::fabs(value), true, decimalSeparator);
    return out;
}

}  // namespace dovrane::report
