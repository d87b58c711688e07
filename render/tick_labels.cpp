#include "render/tick_labels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/number_format.hpp"
#include "render/text.hpp"

namespace render {
namespace {

constexpr int kDefaultPrecision = 6;        // printf's, when a format gives none
constexpr int kMaxFieldDigits = 2;          // as formatNumber allows for width and precision
constexpr double kWholeTolerance = 1e-6;    // of a step: how close step * 10^d must be to a whole number
constexpr std::size_t kGroupFromDigits = 5;  // "9000" stays whole, "10 000" is grouped
constexpr std::size_t kGroupSize = 3;
constexpr const char* kThinSpace = "\xE2\x80\x89";
constexpr std::size_t kBufferSize = 512;

// The precision of a format that is one fixed-point conversion and nothing else (flags that
// only pad, a width, a precision); nothing for any other format.
std::optional<int> plainFixedPrecision(const std::string& format) {
    std::size_t i = 0;
    auto digits = [&] {
        int value = 0, count = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && count < kMaxFieldDigits + 1) {
            value = value * 10 + (format[i++] - '0');
            ++count;
        }
        return count <= kMaxFieldDigits ? std::optional<int>(value) : std::nullopt;
    };
    if (format.empty() || format[i++] != '%') return std::nullopt;
    while (i < format.size() && (format[i] == '-' || format[i] == '0' || format[i] == ' ')) ++i;
    if (!digits()) return std::nullopt;
    int precision = kDefaultPrecision;
    if (i < format.size() && format[i] == '.') {
        ++i;
        const auto p = digits();
        if (!p) return std::nullopt;
        precision = *p;
    }
    if (i + 1 != format.size() || (format[i] != 'f' && format[i] != 'F')) return std::nullopt;
    return precision;
}

// The fewest decimals, at most maxDecimals, that write every multiple of step exactly.
std::optional<int> decimalsFor(double step, int maxDecimals) {
    double scaled = step;
    for (int d = 0; d <= maxDecimals; ++d) {
        if (std::fabs(scaled - std::round(scaled)) <= kWholeTolerance * scaled) return d;
        scaled *= 10.0;
    }
    return std::nullopt;
}

std::string fixed(double value, int decimals) {
    char buffer[kBufferSize];
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    if (n < 0) return {};
    std::string text(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
    if (text == "-0" || text.find_first_not_of("-0.") == std::string::npos) text.erase(0, text[0] == '-' ? 1 : 0);
    return text;
}

std::size_t integerDigits(const std::string& label) {
    const std::size_t from = label.starts_with('-') ? 1 : 0;
    const std::size_t point = label.find('.');
    return (point == std::string::npos ? label.size() : point) - from;
}

std::string grouped(const std::string& label) {
    const std::size_t from = label.starts_with('-') ? 1 : 0;
    const std::size_t digits = integerDigits(label);
    std::string out = label.substr(0, from);
    for (std::size_t i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % kGroupSize == 0) out += kThinSpace;
        out.push_back(label[from + i]);
    }
    out += label.substr(from + digits);
    return out;
}

}  // namespace

std::optional<std::vector<std::string>> tickLabels(const std::string& format, const std::vector<double>& ticks) {
    std::vector<std::string> labels;
    labels.reserve(ticks.size());
    const auto precision = plainFixedPrecision(format);
    if (!precision) {
        for (double t : ticks) labels.push_back(drawableText(trimmed(formatNumber(format, t))));
        if (std::adjacent_find(labels.begin(), labels.end()) != labels.end()) return std::nullopt;
        return labels;
    }
    // Ticks beyond what a double spans are not evenly spaced; their ends carry the largest decimals.
    const double step = ticks.size() >= 2 ? ticks[1] - ticks[0] : 1.0;
    const auto decimals = std::isfinite(step) && step > 0 ? decimalsFor(step, *precision) : std::optional<int>(0);
    if (!decimals) return std::nullopt;
    std::size_t widest = 0;
    for (double t : ticks) {
        labels.push_back(fixed(t, *decimals));
        widest = std::max(widest, integerDigits(labels.back()));
    }
    if (widest >= kGroupFromDigits) {
        for (auto& label : labels) label = grouped(label);
    }
    if (std::adjacent_find(labels.begin(), labels.end()) != labels.end()) return std::nullopt;
    return labels;
}

}  // namespace render
