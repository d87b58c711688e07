#include "engine/numerics/phase_fractions.hpp"

#include <cmath>

#include "engine/numerics/dense_solve.hpp"

namespace engine::numerics {

namespace {
constexpr int kMaxIterations = 60;
constexpr double kGradientTolerance = 1e-13;
constexpr int kHalvings = 40;
// Ridge added to the Hessian diagonal, relative to its largest entry, for phases whose
// E columns are nearly parallel.
constexpr double kRidge = 1e-14;

double objective(const double* e, const double* z, int count, int m, const double* beta) {
    double q = 0.0;
    for (int k = 0; k < count; ++k) q += beta[k];
    for (int i = 0; i < m; ++i) {
        double s = 0.0;
        for (int k = 0; k < count; ++k) s += beta[k] * e[k * m + i];
        if (!(s > 0.0)) return INFINITY;
        q -= z[i] * std::log(s);
    }
    return q;
}
}  // namespace

bool phaseFractions(const double* e, const double* z, int count, int m, double* beta) {
    double g[kMaxFractionPhases], h[kMaxFractionPhases * kMaxFractionPhases], d[kMaxFractionPhases];
    double trial[kMaxFractionPhases];
    int freeIdx[kMaxFractionPhases];
    double q = objective(e, z, count, m, beta);
    if (!std::isfinite(q)) return false;
    for (int it = 0; it < kMaxIterations; ++it) {
        for (int k = 0; k < count; ++k) {
            g[k] = 1.0;
            for (int l = 0; l < count; ++l) h[k * count + l] = 0.0;
        }
        for (int i = 0; i < m; ++i) {
            double s = 0.0;
            for (int k = 0; k < count; ++k) s += beta[k] * e[k * m + i];
            const double zs = z[i] / s;
            for (int k = 0; k < count; ++k) {
                g[k] -= zs * e[k * m + i];
                for (int l = 0; l < count; ++l) h[k * count + l] += zs / s * e[k * m + i] * e[l * m + i];
            }
        }
        // Phases at zero with a positive gradient stay out; the others move.
        int nf = 0;
        double worst = 0.0;
        for (int k = 0; k < count; ++k)
            if (beta[k] > 0.0 || g[k] < 0.0) {
                freeIdx[nf++] = k;
                worst = std::fmax(worst, std::fabs(g[k]));
            }
        if (!std::isfinite(worst)) return false;
        if (worst < kGradientTolerance) return true;
        double a[kMaxFractionPhases * kMaxFractionPhases], b[kMaxFractionPhases];
        double largest = 0.0;
        for (int r = 0; r < nf; ++r) largest = std::fmax(largest, h[freeIdx[r] * count + freeIdx[r]]);
        for (int r = 0; r < nf; ++r) {
            for (int c = 0; c < nf; ++c) a[r * nf + c] = h[freeIdx[r] * count + freeIdx[c]];
            a[r * nf + r] += kRidge * largest;
            b[r] = -g[freeIdx[r]];
        }
        if (!solveLinear(a, b, nf)) return false;
        for (int k = 0; k < count; ++k) d[k] = 0.0;
        for (int r = 0; r < nf; ++r) d[freeIdx[r]] = b[r];
        // Longest step keeping every amount non-negative; the one that reaches zero
        // leaves the set exactly.
        double alpha = 1.0;
        int hits = -1;
        for (int k = 0; k < count; ++k)
            if (d[k] < 0.0 && beta[k] + alpha * d[k] < 0.0) {
                alpha = -beta[k] / d[k];
                hits = k;
            }
        bool accepted = false;
        for (int half = 0; half < kHalvings; ++half) {
            for (int k = 0; k < count; ++k) trial[k] = beta[k] + alpha * d[k];
            if (hits >= 0 && half == 0) trial[hits] = 0.0;
            for (int k = 0; k < count; ++k)
                if (trial[k] < 0.0) trial[k] = 0.0;
            const double qt = objective(e, z, count, m, trial);
            if (std::isfinite(qt) && qt <= q) {
                for (int k = 0; k < count; ++k) beta[k] = trial[k];
                q = qt;
                accepted = true;
                break;
            }
            alpha *= 0.5;
        }
        if (!accepted) return worst < 1e3 * kGradientTolerance;
    }
    return false;
}

}  // namespace engine::numerics
