/*
 * Prints a value through snprintf with a format from outside, after a scan has looked for exactly
 * one number conversion in it. singleConversion finds and classifies that conversion; formatNumber
 * then prints the double directly, or rounds it for an integer conversion, and uses "%g" alone,
 * without the format's literal text, when the format is refused.
 */
#include "render/number_format.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>

namespace render {
namespace {

constexpr int kMaxFieldDigits = 2;       // width and precision stay below 100
constexpr std::size_t kBufferSize = 512;  // %f of the largest double with precision 99 fits
constexpr const char* kFallbackFormat = "%g";

struct Conversion {
    std::size_t begin = 0, end = 0;  // [begin, end) of "%...c" in the format
    bool integer = false;
};

// The one value conversion of a trusted format, or nothing.
std::optional<Conversion> singleConversion(const std::string& f) {
    std::optional<Conversion> found;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        // A literal percent sign: both characters are skipped, so "%d%%" counts as one conversion.
        if (i + 1 < f.size() && f[i + 1] == '%') {
            ++i;
            continue;
        }
        if (found) return std::nullopt;  // a second conversion would read a value nobody passed
        Conversion c;
        c.begin = i;
        std::size_t j = i + 1;
        while (j < f.size() && std::strchr("-+ #0", f[j]) != nullptr) ++j;
        int digits = 0;
        while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j, ++digits;
        if (digits > kMaxFieldDigits) return std::nullopt;
        if (j < f.size() && f[j] == '.') {
            ++j;
            digits = 0;
            while (j < f.size() && f[j] >= '0' && f[j] <= '9') ++j, ++digits;
            if (digits > kMaxFieldDigits) return std::nullopt;
        }
        if (j >= f.size()) return std::nullopt;
        const char type = f[j];
        if (std::strchr("fFeEgGaA", type) != nullptr) {
            c.integer = false;
        } else if (type == 'd' || type == 'i') {
            c.integer = true;
        } else {
            // Where s, n, '*' and length modifiers end up: "%ld" stops at the l.
            return std::nullopt;
        }
        c.end = j + 1;
        found = c;
        i = j;
    }
    return found;
}

std::string printed(const char* format, double value) {
    std::array<char, kBufferSize> buffer{};
    const int n = std::snprintf(buffer.data(), buffer.size(), format, value);
    if (n < 0) return {};
    // snprintf returns the length it wanted, so a text longer than the buffer is cut to 511
    // characters.
    return std::string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(n), buffer.size() - 1));
}

// The modifier goes in just before the conversion letter: "%5d km" becomes "%5lld km".
std::string printedInteger(const std::string& format, const Conversion& c, double value) {
    // Same flags and width, with the length modifier that matches a long long.
    std::string f = format.substr(0, c.end - 1) + "ll" + format.substr(c.end - 1);
    // The maximum, 2^63 - 1, has no exact double and becomes 2^63, so the strict comparison below
    // keeps out the first value whose cast would overflow. NaN and infinity fail it too and are
    // printed with "%g".
    const double limit = static_cast<double>(std::numeric_limits<long long>::max());
    // In the default rounding mode ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    if (!(std::fabs(rounded) < limit)) return printed(kFallbackFormat, value);
    std::array<char, kBufferSize> buffer{};
    const int n = std::snprintf(buffer.data(), buffer.size(), f.c_str(), static_cast<long long>(rounded));
    if (n < 0) return {};
    return std::string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(n), buffer.size() - 1));
}

}  // namespace

std::string formatNumber(const std::string& format, double value) {
    const auto conversion = singleConversion(format);
    if (!conversion) return printed(kFallbackFormat, value);
    if (conversion->integer) return printedInteger(format, *conversion, value);
    return printed(format.c_str(), value);
}

}  // namespace render
