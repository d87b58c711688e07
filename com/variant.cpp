#include "com/variant.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace com {

std::string Variant::shortestText(double d) {
    char buf[32];
    int precision = 1;
    for (; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    // Whole numbers of up to 15 digits are written out (50, not 5e+01): %g switches to the
    // exponent form as soon as the precision is below the number of integer digits.
    constexpr double kPlainLimit = 1e15;
    const double magnitude = std::fabs(d);
    if (precision <= 17 && magnitude >= 1 && magnitude < kPlainLimit) {
        const int integerDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
        if (precision < integerDigits) std::snprintf(buf, sizeof buf, "%.*g", integerDigits, d);
    }
    return buf;
}

}  // namespace com
