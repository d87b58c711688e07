#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "runtime/errors.hpp"

namespace rt {

// Rounds to the nearest integer, halves to the even neighbour (10.5 -> 10, 11.5 -> 12).
inline double roundHalfEven(double x) {
    double r = std::round(x);  // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
    return r;
}

namespace detail {
template <typename Int>
Int toInteger(double x, const char* kind) {
    if (!std::isfinite(x)) throw OverflowError(std::string("Overflow converting to ") + kind);
    const double r = roundHalfEven(x);
    if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
        r > static_cast<double>(std::numeric_limits<Int>::max()))
        throw OverflowError(std::string("Overflow converting ") + std::to_string(x) + " to " + kind);
    return static_cast<Int>(r);
}
}  // namespace detail

// Conversion of a real to a 16-bit integer: nearest, halves to even; overflow outside range.
inline std::int16_t toInt16(double x) { return detail::toInteger<std::int16_t>(x, "a 16-bit integer"); }
// Conversion of a real to a 32-bit integer: nearest, halves to even; overflow outside range.
inline std::int32_t toInt32(double x) { return detail::toInteger<std::int32_t>(x, "a 32-bit integer"); }

// 16-bit integer arithmetic that overflows as the platform's does.
inline std::int16_t addInt16(std::int32_t a, std::int32_t b) {
    const std::int32_t r = a + b;
    if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max())
        throw OverflowError("Overflow in 16-bit integer arithmetic");
    return static_cast<std::int16_t>(r);
}
inline std::int16_t mulInt16(std::int32_t a, std::int32_t b) {
    const std::int64_t r = static_cast<std::int64_t>(a) * b;
    if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max())
        throw OverflowError("Overflow in 16-bit integer arithmetic");
    return static_cast<std::int16_t>(r);
}

// Rounds a double to single precision, as a single-precision variable stores it.
// Values beyond the single range overflow.
inline float toSingle(double x) {
    if (std::isfinite(x) && std::fabs(x) > static_cast<double>(std::numeric_limits<float>::max()))
        throw OverflowError("Overflow converting to single precision");
    return static_cast<float>(x);
}

}  // namespace rt
