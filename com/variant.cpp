#include "com/variant.hpp"

#include <cstdio>

namespace com {

std::string Variant::shortestText(double d) {
    char buf[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

}  // namespace com
