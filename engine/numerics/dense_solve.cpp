#include "engine/numerics/dense_solve.hpp"

#include <cmath>

namespace engine::numerics {

namespace {
// Pivots below this fraction of the largest entry count as zero.
constexpr double kSingularRatio = 1e-14;
// First diagonal shift tried on a scaled Hessian that is not positive definite, and the
// factor by which it grows; a scaled matrix has unit diagonal, so a shift of 1 already
// turns the step halfway into steepest descent.
constexpr double kInitialShift = 1e-8;
constexpr double kShiftGrowth = 10.0;
constexpr int kMaxShifts = 12;
}  // namespace

bool solveLinear(double* a, double* b, int n) {
    double largest = 0.0;
    for (int i = 0; i < n * n; ++i) largest = std::fmax(largest, std::fabs(a[i]));
    if (!(largest > 0.0) || !std::isfinite(largest)) return false;
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(a[i * n + k]) > std::fabs(a[p * n + k])) p = i;
        if (!(std::fabs(a[p * n + k]) > kSingularRatio * largest)) return false;
        if (p != k) {
            for (int j = 0; j < n; ++j) {
                const double t = a[k * n + j];
                a[k * n + j] = a[p * n + j];
                a[p * n + j] = t;
            }
            const double t = b[k];
            b[k] = b[p];
            b[p] = t;
        }
        const double inv = 1.0 / a[k * n + k];
        for (int i = k + 1; i < n; ++i) {
            const double f = a[i * n + k] * inv;
            if (f == 0.0) continue;
            for (int j = k + 1; j < n; ++j) a[i * n + j] -= f * a[k * n + j];
            b[i] -= f * b[k];
        }
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = b[i];
        for (int j = i + 1; j < n; ++j) s -= a[i * n + j] * b[j];
        b[i] = s / a[i * n + i];
        if (!std::isfinite(b[i])) return false;
    }
    return true;
}

bool solveDescent(const double* h, const double* g, double* x, double* work, int n) {
    double* l = work;
    double* scale = work + n * n;
    for (int i = 0; i < n; ++i) {
        const double d = std::fabs(h[i * n + i]);
        if (!std::isfinite(d)) return false;
        scale[i] = d > 0.0 ? 1.0 / std::sqrt(d) : 1.0;
    }
    double shift = 0.0;
    for (int attempt = 0; attempt <= kMaxShifts; ++attempt) {
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            for (int j = 0; j <= i; ++j) {
                double s = h[i * n + j] * scale[i] * scale[j];
                if (i == j) s += shift;
                for (int k = 0; k < j; ++k) s -= l[i * n + k] * l[j * n + k];
                if (i == j) {
                    if (!(s > 0.0) || !std::isfinite(s)) {
                        ok = false;
                        break;
                    }
                    l[i * n + i] = std::sqrt(s);
                } else {
                    l[i * n + j] = s / l[j * n + j];
                }
            }
        }
        if (ok) {
            for (int i = 0; i < n; ++i) {
                double s = -g[i] * scale[i];
                for (int k = 0; k < i; ++k) s -= l[i * n + k] * x[k];
                x[i] = s / l[i * n + i];
            }
            for (int i = n - 1; i >= 0; --i) {
                double s = x[i];
                for (int k = i + 1; k < n; ++k) s -= l[k * n + i] * x[k];
                x[i] = s / l[i * n + i];
            }
            for (int i = 0; i < n; ++i) x[i] *= scale[i];
            return true;
        }
        shift = shift == 0.0 ? kInitialShift : shift * kShiftGrowth;
    }
    return false;
}

}  // namespace engine::numerics
