#pragma once
#include <cmath>

namespace engine::numerics {

template <class F>
RootResult newtonBracketed(F&& f, double lo, double hi, double x0, double xtol, double ftol, int maxIterations) {
    RootResult r;
    double dfLo = 0.0, dfHi = 0.0;
    double fLo = f(lo, dfLo);
    double fHi = f(hi, dfHi);
    if (!std::isfinite(fLo) || !std::isfinite(fHi) || fLo * fHi > 0.0) return r;
    if (fLo == 0.0) return {lo, true, 0};
    if (fHi == 0.0) return {hi, true, 0};
    double x = (x0 > lo && x0 < hi) ? x0 : 0.5 * (lo + hi);
    for (int it = 1; it <= maxIterations; ++it) {
        double df = 0.0;
        const double fx = f(x, df);
        r.iterations = it;
        if (!std::isfinite(fx)) {
            x = 0.5 * (lo + hi);
            continue;
        }
        if (std::fabs(fx) <= ftol) return {x, true, it};
        if ((fx < 0.0) == (fLo < 0.0)) { lo = x; fLo = fx; } else { hi = x; fHi = fx; }
        double next = (df != 0.0 && std::isfinite(df)) ? x - fx / df : 0.5 * (lo + hi);
        if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
        if (std::fabs(next - x) <= xtol) return {next, true, it};
        x = next;
        if (hi - lo <= xtol) return {x, true, it};
    }
    r.x = x;
    return r;
}

template <class F>
RootResult newtonLimited(F&& f, double x0, double maxStep, double xtol, double ftol, int maxIterations) {
    RootResult r;
    double x = x0;
    for (int it = 1; it <= maxIterations; ++it) {
        double df = 0.0;
        const double fx = f(x, df);
        r.iterations = it;
        if (!std::isfinite(fx) || !std::isfinite(df) || df == 0.0) return r;
        if (std::fabs(fx) <= ftol) return {x, true, it};
        double dx = -fx / df;
        if (dx > maxStep) dx = maxStep;
        if (dx < -maxStep) dx = -maxStep;
        x += dx;
        if (std::fabs(dx) <= xtol) return {x, true, it};
    }
    r.x = x;
    return r;
}

}  // namespace engine::numerics
