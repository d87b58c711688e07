#pragma once
#include <cmath>

#include "runtime/errors.hpp"

namespace rt {

// Floating-point operations that fail where the platform's do; C++ arithmetic on
// doubles quietly yields infinities and NaN instead.

// a / b: division by zero for x / 0, overflow for 0 / 0 and for a result beyond range.
inline double div(double a, double b) {
    if (b == 0.0) {
        if (a == 0.0 || std::isnan(a)) throw OverflowError("Overflow (0 / 0)");
        throw DivisionByZeroError();
    }
    const double r = a / b;
    if (!std::isfinite(r) && std::isfinite(a) && std::isfinite(b)) throw OverflowError();
    return r;
}

// Checks the result of an arithmetic expression: infinite is an overflow, NaN an
// invalid argument.
inline double checked(double r) {
    if (std::isnan(r)) throw InvalidCallError();
    if (std::isinf(r)) throw OverflowError();
    return r;
}

// a ^ b: a negative base with a fractional exponent is an invalid call; overflow beyond range.
inline double power(double a, double b) {
    if (a < 0.0 && b != std::floor(b)) throw InvalidCallError();
    if (a == 0.0 && b < 0.0) throw DivisionByZeroError();
    return checked(std::pow(a, b));
}

}  // namespace rt
