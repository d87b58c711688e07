#include "engine/solvers/stability.hpp"

#include <algorithm>
#include <cmath>

#include "engine/numerics/dense_solve.hpp"
#include "engine/numerics/symmetric_eigen.hpp"

namespace engine {

namespace {
// Trial mole numbers are kept above this floor so their logarithms stay finite.
constexpr double kTinyAmount = 1e-300;
}  // namespace

StabilityAnalysis::StabilityAnalysis(const ThermoModel& model, ModelWorkspace* workspace)
    : model_(model, workspace), n_(model.size()) {
    const auto n = static_cast<std::size_t>(n_);
    big_.assign(n, 0.0);
    w_.assign(n, 0.0);
    lnPhi_.assign(n, 0.0);
    dN_.assign(n * n, 0.0);
    grad_.assign(n, 0.0);
    hess_.assign(n * n, 0.0);
    step_.assign(n, 0.0);
    work_.assign(n * n + n, 0.0);
    trialBig_.assign(n, 0.0);
    curvature_.assign(n * n, 0.0);
}

// tm* = 1 + sum W_i (ln W_i + ln phi_i(w) - d_i - 1) at the mole numbers in big_; fills w_,
// lnPhi_ (and dN_ when asked).
double StabilityAnalysis::evaluate(double t, double p, PhaseKind kind, const std::vector<int>& present,
                                   const std::vector<double>& d, bool derivatives, double& z) {
    double sum = 0.0;
    for (int i : present) sum += big_[i];
    std::fill(w_.begin(), w_.end(), 0.0);
    for (int i : present) w_[i] = big_[i] / sum;
    FugacityDerivatives fd;
    if (derivatives) fd.dN = dN_.data();
    z = model_.lnPhi(t, p, w_.data(), kind, lnPhi_.data(), fd);
    double tm = 1.0;
    for (int i : present) tm += big_[i] * (std::log(big_[i]) + lnPhi_[i] - d[i] - 1.0);
    return tm;
}

void StabilityAnalysis::minimise(double t, double p, const std::vector<int>& present, const std::vector<double>& d,
                                 const std::vector<double>& x, PhaseKind testedKind, double testedZ,
                                 PhaseKind trialKind, const std::vector<double>& w0, StabilityTrial& out,
                                 const StabilityOptions& options) {
    out.kind = trialKind;
    out.converged = false;
    out.trivial = false;
    out.w.assign(static_cast<std::size_t>(n_), 0.0);
    std::fill(big_.begin(), big_.end(), 0.0);
    double s0 = 0.0;
    for (int i : present) s0 += w0[i];
    for (int i : present) big_[i] = std::max(w0[i] / s0, kTinyAmount);
    double z = 0.0;
    double tm = evaluate(t, p, trialKind, present, d, false, z);
    bool haveDerivatives = false;
    const int m = static_cast<int>(present.size());
    const bool sameKind = trialKind == testedKind;
    // Distance of the current trial from a composition, over the present components.
    auto distance = [&](const std::vector<double>& to) {
        double dist = 0.0;
        for (int i : present) dist += std::fabs(w_[i] - to[i]);
        return dist;
    };
    for (int it = 1; it <= options.maxIterations; ++it) {
        const bool newton = it > options.substitutions;
        double change = 0.0;
        if (!newton) {
            // Successive substitution: ln W_i = d_i - ln phi_i(w); each step lowers tm*.
            for (int i : present) {
                const double lnW = d[i] - lnPhi_[i];
                change = std::max(change, std::fabs(lnW - std::log(big_[i])));
                big_[i] = std::max(std::exp(lnW), kTinyAmount);
            }
            tm = evaluate(t, p, trialKind, present, d, false, z);
            haveDerivatives = false;
        } else {
            // Newton in alpha_i = 2 sqrt(W_i), where the Hessian is nearly the identity.
            if (!haveDerivatives) evaluate(t, p, trialKind, present, d, true, z);
            double sum = 0.0;
            for (int i : present) sum += big_[i];
            double worst = 0.0;
            for (int a = 0; a < m; ++a) {
                const int i = present[a];
                const double sw = std::sqrt(big_[i]);
                const double g = std::log(big_[i]) + lnPhi_[i] - d[i];
                grad_[a] = sw * g;
                worst = std::max(worst, std::fabs(g));
                for (int b = 0; b < m; ++b) {
                    const int j = present[b];
                    hess_[a * m + b] = (a == b ? 1.0 : 0.0) + sw * std::sqrt(big_[j]) * dN_[i * n_ + j] / sum;
                }
            }
            if (worst < options.gradientTolerance) {
                out.converged = true;
                break;
            }
            if (!numerics::solveDescent(hess_.data(), grad_.data(), step_.data(), work_.data(), m)) break;
            // Backtracking on tm along the step in alpha.
            for (int i : present) trialBig_[i] = big_[i];
            const double tm0 = tm;
            double lambda = 1.0;
            bool accepted = false;
            for (int h = 0; h < options.lineSearchHalvings; ++h) {
                for (int a = 0; a < m; ++a) {
                    const int i = present[a];
                    const double alpha = 2.0 * std::sqrt(trialBig_[i]) + lambda * step_[a];
                    big_[i] = std::max(0.25 * alpha * alpha, kTinyAmount);
                }
                tm = evaluate(t, p, trialKind, present, d, true, z);
                if (std::isfinite(tm) && tm <= tm0 + 1e-14 * std::fabs(tm0)) {
                    accepted = true;
                    break;
                }
                lambda *= 0.5;
            }
            haveDerivatives = accepted;
            if (!accepted) {
                for (int i : present) big_[i] = trialBig_[i];
                tm = evaluate(t, p, trialKind, present, d, false, z);
                break;
            }
            for (int i : present) change = std::max(change, std::fabs(std::log(big_[i] / trialBig_[i])));
        }
        if (!std::isfinite(tm)) break;
        if (change < options.lnWTolerance) {
            out.converged = true;
            break;
        }
        if (options.stopWhenUnstable && tm < -options.unstableTm) break;
        // tm* only falls along the iteration, so a trial with tm* still above the
        // threshold this close to the tested phase (or to a stationary point already
        // known) is running onto it.
        if (tm > -options.unstableTm) {
            if ((sameKind || std::fabs(z - testedZ) < options.trivialZ) && distance(x) < options.nearTrivial) break;
            if (options.known && distance(*options.known) < options.nearTrivial) {
                out.trivial = true;
                break;
            }
        }
    }
    out.trivial = out.trivial || ((sameKind || std::fabs(z - testedZ) < options.trivialZ) && distance(x) < options.nearTrivial);
    out.tm = std::isfinite(tm) ? tm : 0.0;
    out.z = z;
    for (int i : present) out.w[i] = w_[i];
}

}  // namespace engine

namespace engine {

bool StabilityAnalysis::locallyUnstable(double t, double p, const std::vector<int>& present,
                                        const std::vector<double>& x, PhaseKind kind, std::vector<double>& direction,
                                        const StabilityOptions& options) {
    const int m = static_cast<int>(present.size());
    if (m < 2) return false;
    FugacityDerivatives fd;
    fd.dN = dN_.data();
    model_.lnPhi(t, p, x.data(), kind, lnPhi_.data(), fd);
    // The Hessian of G in mole numbers, scaled by sqrt x, is I - s s^T + S D S; it has the
    // eigenvector s with eigenvalue zero (Gibbs - Duhem), which the added s s^T moves to one.
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b) {
            const int i = present[a], j = present[b];
            curvature_[a * m + b] = (a == b ? 1.0 : 0.0) + std::sqrt(x[i] * x[j]) * dN_[i * n_ + j];
        }
    if (numerics::positiveDefinite(curvature_.data(), options.spinodalTolerance, work_.data(), m)) return false;
    const double lowest = numerics::smallestEigenpair(curvature_.data(), step_.data(), work_.data(), m);
    if (!(lowest < -options.spinodalTolerance)) return false;
    std::fill(direction.begin(), direction.end(), 0.0);
    double largest = 0.0;
    for (int a = 0; a < m; ++a) {
        const int i = present[a];
        direction[i] = std::sqrt(x[i]) * step_[a];
        largest = std::max(largest, std::fabs(direction[i]));
    }
    if (!(largest > 0.0)) return false;
    for (int i : present) direction[i] /= largest;
    return true;
}

}  // namespace engine
