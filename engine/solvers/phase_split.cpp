#include "engine/solvers/phase_split.hpp"

#include <algorithm>
#include <cmath>

#include "engine/numerics/dense_solve.hpp"
#include "engine/numerics/rachford_rice.hpp"

namespace engine {

namespace {
constexpr int kMaxNewton = 60;
constexpr double kGradientTolerance = 1e-11;
constexpr int kLineSearchHalvings = 30;
// A phase holding less than this share of the feed has vanished.
constexpr double kVanishingAmount = 1e-12;
// Steps stop this fraction short of a mole number reaching zero.
constexpr double kBoundaryFraction = 0.95;
constexpr double kTinyAmount = 1e-300;
}  // namespace

PhaseSplit::PhaseSplit(ThermoModel& model) : model_(model), n_(model.size()) {
    const auto n = static_cast<std::size_t>(n_);
    const auto big = static_cast<std::size_t>((kMaxPhases - 1) * n_);
    x_.assign(n, 0.0);
    for (int p = 0; p < kMaxPhases; ++p) {
        mu_[p].assign(n, 0.0);
        dN_[p].assign(n * n, 0.0);
        saved_[p].assign(n, 0.0);
    }
    total_.assign(kMaxPhases, 0.0);
    grad_.assign(big, 0.0);
    hess_.assign(big * big, 0.0);
    step_.assign(big, 0.0);
    work_.assign(big * big + big, 0.0);
    lnK_.assign(n, 0.0);
}

// mu_[p][i] = ln x_pi + ln phi_pi; returns G/RT = sum n_pi mu_pi.
double PhaseSplit::evaluate(double t, double p, const std::vector<int>& present, SplitPhase* phases, int count,
                            bool derivatives) {
    double g = 0.0;
    for (int k = 0; k < count; ++k) {
        double sum = 0.0;
        for (int i : present) sum += phases[k].n[i];
        total_[k] = sum;
        std::fill(x_.begin(), x_.end(), 0.0);
        for (int i : present) x_[i] = phases[k].n[i] / sum;
        FugacityDerivatives fd;
        if (derivatives) fd.dN = dN_[k].data();
        phases[k].z = model_.lnPhi(t, p, x_.data(), phases[k].kind, mu_[k].data(), fd);
        for (int i : present) {
            mu_[k][i] += std::log(x_[i]);
            g += phases[k].n[i] * mu_[k][i];
        }
        if (derivatives) {
            // Mole-number derivatives of mu: (delta_ij / x_i - 1 + dN_ij) / N_k, kept in dN_.
            for (int i : present)
                for (int j : present) {
                    double& v = dN_[k][i * n_ + j];
                    v = ((i == j ? 1.0 / x_[i] : 0.0) - 1.0 + v) / sum;
                }
        }
    }
    return g;
}

double PhaseSplit::gibbs(double t, double p, const std::vector<int>& present, SplitPhase* phases, int count) {
    return evaluate(t, p, present, phases, count, false);
}

bool PhaseSplit::substitute(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                            SplitPhase* phases, int rounds) {
    // K_i = x_1i / x_0i from the current mole numbers, then alternate Rachford-Rice and
    // K = phi_0 / phi_1.
    evaluate(t, p, present, phases, 2, false);
    for (int r = 0; r < rounds; ++r) {
        for (int i : present) lnK_[i] = (mu_[0][i] - std::log(phases[0].n[i] / total_[0])) -
                                        (mu_[1][i] - std::log(phases[1].n[i] / total_[1]));
        double beta = total_[1] / (total_[0] + total_[1]);
        if (!numerics::rachfordRice(z, lnK_, present, beta)) return false;
        for (int i : present) {
            const double k = std::exp(lnK_[i]);
            const double x0 = z[i] / (1.0 + beta * (k - 1.0));
            phases[0].n[i] = std::max((1.0 - beta) * x0, kTinyAmount);
            phases[1].n[i] = std::max(beta * k * x0, kTinyAmount);
        }
        evaluate(t, p, present, phases, 2, false);
    }
    return true;
}

Status PhaseSplit::solve(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                         SplitPhase* phases, int count, int& vanished, int& iterations) {
    vanished = -1;
    const int m = static_cast<int>(present.size());
    const int dim = (count - 1) * m;
    // The reference phase (index 0 after the swap) is the largest one.
    {
        int ref = 0;
        double best = -1.0;
        for (int k = 0; k < count; ++k) {
            double s = 0.0;
            for (int i : present) s += phases[k].n[i];
            if (s > best) {
                best = s;
                ref = k;
            }
        }
        if (ref != 0) std::swap(phases[0], phases[ref]);
    }
    // Re-derive the reference from the balance so it holds exactly.
    for (int i : present) {
        double rest = z[i];
        for (int k = 1; k < count; ++k) rest -= phases[k].n[i];
        phases[0].n[i] = rest;
        if (!(rest > 0.0)) return Status::NotConverged;
    }
    double g = evaluate(t, p, present, phases, count, true);
    for (int it = 1; it <= kMaxNewton; ++it) {
        iterations = it;
        double worst = 0.0;
        for (int k = 1; k < count; ++k)
            for (int a = 0; a < m; ++a) {
                const int i = present[a];
                const double v = mu_[k][i] - mu_[0][i];
                grad_[(k - 1) * m + a] = v;
                worst = std::max(worst, std::fabs(v));
            }
        if (!std::isfinite(worst)) return Status::NotConverged;
        if (worst < kGradientTolerance) return Status::Ok;
        for (int k = 1; k < count; ++k)
            for (int l = 1; l < count; ++l)
                for (int a = 0; a < m; ++a)
                    for (int b = 0; b < m; ++b) {
                        const int i = present[a], j = present[b];
                        double v = dN_[0][i * n_ + j];
                        if (k == l) v += dN_[k][i * n_ + j];
                        hess_[((k - 1) * m + a) * dim + (l - 1) * m + b] = v;
                    }
        if (!numerics::solveDescent(hess_.data(), grad_.data(), step_.data(), work_.data(), dim))
            return Status::NotConverged;
        // Longest step that keeps every mole number of every phase positive.
        double lambda = 1.0;
        for (int a = 0; a < m; ++a) {
            const int i = present[a];
            double dRef = 0.0;
            for (int k = 1; k < count; ++k) {
                const double d = step_[(k - 1) * m + a];
                dRef -= d;
                if (d < 0.0) lambda = std::min(lambda, -kBoundaryFraction * phases[k].n[i] / d);
            }
            if (dRef < 0.0) lambda = std::min(lambda, -kBoundaryFraction * phases[0].n[i] / dRef);
        }
        for (int k = 0; k < count; ++k)
            for (int i : present) saved_[k][i] = phases[k].n[i];
        bool accepted = false;
        double gNew = g;
        for (int h = 0; h < kLineSearchHalvings; ++h) {
            for (int a = 0; a < m; ++a) {
                const int i = present[a];
                double ref = z[i];
                for (int k = 1; k < count; ++k) {
                    phases[k].n[i] = std::max(saved_[k][i] + lambda * step_[(k - 1) * m + a], kTinyAmount);
                    ref -= phases[k].n[i];
                }
                phases[0].n[i] = std::max(ref, kTinyAmount);
            }
            gNew = evaluate(t, p, present, phases, count, false);
            if (std::isfinite(gNew) && gNew <= g + 1e-15 * std::fabs(g)) {
                accepted = true;
                break;
            }
            lambda *= 0.5;
        }
        if (!accepted) {
            for (int k = 0; k < count; ++k)
                for (int i : present) phases[k].n[i] = saved_[k][i];
            g = evaluate(t, p, present, phases, count, true);
            // No descent left: converged as far as round-off allows, or stuck.
            double w = 0.0;
            for (int k = 1; k < count; ++k)
                for (int i : present) w = std::max(w, std::fabs(mu_[k][i] - mu_[0][i]));
            return w < 1e3 * kGradientTolerance ? Status::Ok : Status::NotConverged;
        }
        g = evaluate(t, p, present, phases, count, true);
        for (int k = 0; k < count; ++k) {
            double s = 0.0;
            for (int i : present) s += phases[k].n[i];
            if (s < kVanishingAmount) {
                vanished = k;
                return Status::Ok;
            }
        }
    }
    return Status::NotConverged;
}

}  // namespace engine
