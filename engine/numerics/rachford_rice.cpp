#include "engine/numerics/rachford_rice.hpp"

#include <algorithm>
#include <cmath>

#include "engine/numerics/root_finding.hpp"

namespace engine::numerics {

namespace {
constexpr int kMaxIterations = 100;
constexpr double kTolerance = 1e-15;
}  // namespace

bool rachfordRice(const std::vector<double>& z, const std::vector<double>& lnK, const std::vector<int>& present,
                  double& beta) {
    double kMax = -1e300, kMin = 1e300;
    for (int i : present) {
        kMax = std::max(kMax, lnK[i]);
        kMin = std::min(kMin, lnK[i]);
    }
    if (!(kMax > 0.0) || !(kMin < 0.0)) return false;
    // Bounds: 1 + beta (K_i - 1) > 0 for all i, tightened by z_i (Leibovici-Neoschil).
    double lo = -1e300, hi = 1e300;
    for (int i : present) {
        const double k = std::exp(lnK[i]);
        if (k > 1.0) lo = std::max(lo, (k * z[i] - 1.0) / (k - 1.0));
        if (k < 1.0) hi = std::min(hi, (1.0 - z[i]) / (1.0 - k));
    }
    auto f = [&](double b, double& df) {
        double s = 0.0, d = 0.0;
        for (int i : present) {
            const double km1 = std::exp(lnK[i]) - 1.0;
            const double den = 1.0 + b * km1;
            s += z[i] * km1 / den;
            d -= z[i] * km1 * km1 / (den * den);
        }
        df = d;
        return s;
    };
    double dlo = 0, dhi = 0;
    const double width = hi - lo;
    // The function is monotone decreasing between the poles; the bounds may be roots.
    const double a = lo + 1e-15 * std::max(1.0, std::fabs(width));
    const double b = hi - 1e-15 * std::max(1.0, std::fabs(width));
    const double fa = f(a, dlo), fb = f(b, dhi);
    double root = 0.0;
    if (fa <= 0.0) root = a;
    else if (fb >= 0.0) root = b;
    else {
        const RootResult r = newtonBracketed(f, a, b, std::clamp(beta, a, b), kTolerance, kTolerance, kMaxIterations);
        if (!r.converged && !(r.x > a && r.x < b)) return false;
        root = r.x;
    }
    beta = std::clamp(root, 0.0, 1.0);
    return true;
}

}  // namespace engine::numerics
