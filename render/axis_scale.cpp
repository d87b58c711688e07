#include "render/axis_scale.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "render/style.hpp"

namespace render {
namespace {

constexpr std::array kNiceMantissas{1.0, 2.0, 2.5, 5.0};
constexpr int kMinIntervals = 2;
constexpr int kMaxStepTries = 40;         // covers every decade a double can span
constexpr double kTickSnap = 1e-9;        // of a step: a tick this close to zero is zero
constexpr double kLimitTolerance = 1e-9;  // of a step: data this close to a limit lie on it

struct Limits {
    double lo, hi;
};

int intervals(Limits l, double step) {
    return static_cast<int>(std::llround((l.hi - l.lo) / step));
}

// Limits on multiples of step that cover [lo, hi].
Limits roundedOut(double lo, double hi, double step) {
    double a = std::floor(lo / step + kLimitTolerance) * step;
    double b = std::ceil(hi / step - kLimitTolerance) * step;
    if (b <= a) b = a + step;
    return {a, b};
}

AxisScale withTicks(Limits l, double step) {
    AxisScale s;
    s.lo = l.lo;
    s.hi = l.hi;
    const int n = intervals(l, step);
    const double first = std::round(l.lo / step);
    s.ticks.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        // Multiples of the step, not sums, so no rounding error accumulates ("-0.00" labels).
        double t = (first + i) * step;
        if (std::fabs(t) < step * kTickSnap) t = 0.0;
        s.ticks.push_back(t);
    }
    return s;
}

// The first nice step, from about span / maxIntervals and not below minStep upwards, that
// fits() accepts; none when no step of forty decades does.
template <class Fits>
std::optional<double> firstNiceStep(double span, int maxIntervals, double minStep, Fits fits) {
    double from = span / maxIntervals;
    if (minStep > from) from = minStep;
    double decade = std::pow(10.0, std::floor(std::log10(from)) - 1.0);
    for (int tries = 0; tries < kMaxStepTries; ++tries) {
        for (double m : kNiceMantissas) {
            const double step = m * decade;
            if (step >= minStep * (1 - kLimitTolerance) && fits(step)) return step;
        }
        decade *= 10.0;
    }
    return std::nullopt;
}

}  // namespace

AxisScale chooseScale(const DataSpan& span, int maxIntervals, double minStep) {
    // Data on both sides of zero need two intervals when the limits are to be ticks.
    maxIntervals = std::max(maxIntervals, kMinIntervals);
    double lo = 0.0, hi = 1.0;
    bool fixed = true;  // limits are final; only the step is chosen
    if (!span.empty) {
        lo = span.min;
        hi = span.max;
        const bool composition = lo >= 0.0 && hi <= 1.0 && hi - lo >= style::kCompositionMinSpan;
        if (composition) {
            lo = 0.0;
            hi = 1.0;
        } else if (hi - lo <= 0.0) {
            const double half = lo == 0.0 ? style::kFlatRangeZero : std::fabs(lo) * style::kFlatRangeShare;
            lo -= half;
            hi += half;
            fixed = false;
        } else {
            // Padding never carries an axis of positive (negative) data across zero.
            const double pad = (hi - lo) * style::kRangePadding;
            lo = lo >= 0.0 ? std::max(0.0, lo - pad) : lo - pad;
            hi = hi <= 0.0 ? std::min(0.0, hi + pad) : hi + pad;
            fixed = false;
        }
    }
    if (!std::isfinite(hi - lo)) {
        // Beyond what a double spans: show the data's own ends without ticks in between.
        AxisScale s;
        s.lo = span.min;
        s.hi = span.max;
        s.ticks = {span.min, span.max};
        return s;
    }
    if (fixed) {
        const auto step = firstNiceStep(hi - lo, maxIntervals, minStep, [&](double st) {
            const double n = (hi - lo) / st;
            // The fixed limits must fall on ticks.
            return n <= maxIntervals + kLimitTolerance && std::fabs(n - std::round(n)) < kLimitTolerance;
        });
        // No nice step divides the limits that finely or coarsely: ticks on the limits only.
        return withTicks({lo, hi}, step.value_or(hi - lo));
    }
    const auto step = firstNiceStep(hi - lo, maxIntervals, minStep,
                                    [&](double st) { return intervals(roundedOut(lo, hi, st), st) <= maxIntervals; });
    // Some step fits: one as large as both limits spans them in two intervals.
    const double chosen = step.value_or(std::max(std::fabs(lo), std::fabs(hi)));
    return withTicks(roundedOut(lo, hi, chosen), chosen);
}

}  // namespace render
