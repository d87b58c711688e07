#include "engine/solvers/phase_split.hpp"

#include <algorithm>
#include <cmath>

#include "engine/numerics/dense_solve.hpp"
#include "engine/numerics/phase_fractions.hpp"

namespace engine {

namespace {
// Mole numbers are kept above this floor so their logarithms stay finite.
constexpr double kTinyAmount = 1e-300;
// Two phases whose K-values all lie within exp(+-kNearCriticalLnK) of one can be a pair near
// a critical point, where their compositions need Newton's steps to settle (closePhases).
constexpr double kNearCriticalLnK = 0.5;
}  // namespace

PhaseSplit::PhaseSplit(const ThermoModel& model, ModelWorkspace* workspace)
    : model_(model, workspace), n_(model.size()) {
    const auto n = static_cast<std::size_t>(n_);
    const auto big = static_cast<std::size_t>((kMaxPhases - 1) * n_);
    x_.assign(n, 0.0);
    for (int p = 0; p < kMaxPhases; ++p) {
        mu_[p].assign(n, 0.0);
        dN_[p].assign(n * n, 0.0);
        saved_[p].assign(n, 0.0);
        kept_[p].assign(n, 0.0);
    }
    total_.assign(kMaxPhases, 0.0);
    grad_.assign(big, 0.0);
    hess_.assign(big * big, 0.0);
    step_.assign(big, 0.0);
    work_.assign(big * big + big, 0.0);
    ref_.assign(n, 0);
    e_.assign(static_cast<std::size_t>(kMaxPhases) * n, 0.0);
    zr_.assign(n, 0.0);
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

double PhaseSplit::closestPair(const std::vector<int>& present, const SplitPhase* phases, int count) const {
    double closest = INFINITY;
    for (int a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b) {
            if (phases[a].kind != phases[b].kind) continue;
            double sa = 0.0, sb = 0.0, d = 0.0;
            for (int i : present) {
                sa += phases[a].n[i];
                sb += phases[b].n[i];
            }
            double widest = 0.0;
            for (int i : present) {
                const double xa = phases[a].n[i] / sa, xb = phases[b].n[i] / sb;
                d += std::fabs(xa - xb);
                widest = std::max(widest, std::fabs(std::log(xa / xb)));
            }
            // Near a pure component every phase is close to it in mole fractions, yet a
            // vapour and a liquid there are no near-critical pair: their K-values are
            // far from one (benzene in toluene at 1 atm: 2.2).
            if (widest >= kNearCriticalLnK) continue;
            closest = std::min(closest, d);
        }
    return closest;
}

double PhaseSplit::fugacityResidual(const std::vector<int>& present, int count) const {
    double w = 0.0;
    for (int k = 1; k < count; ++k)
        for (int i : present) w = std::max(w, std::fabs(mu_[k][i] - mu_[0][i]));
    return std::isfinite(w) ? w : 1e300;
}

void PhaseSplit::save(const std::vector<int>& present, const SplitPhase* phases, int count) {
    for (int k = 0; k < count; ++k)
        for (int i : present) kept_[k][i] = phases[k].n[i];
}

void PhaseSplit::restore(const std::vector<int>& present, SplitPhase* phases, int count) const {
    for (int k = 0; k < count; ++k)
        for (int i : present) phases[k].n[i] = kept_[k][i];
}

bool PhaseSplit::substitutionRound(const std::vector<double>& z, const std::vector<int>& present,
                                   SplitPhase* phases, int count, double minimumShare, double* beta) {
    const int m = static_cast<int>(present.size());
    double total = 0.0;
    for (int k = 0; k < count; ++k) total += total_[k];
    for (int k = 0; k < count; ++k) beta[k] = total_[k] / total;
    for (int a = 0; a < m; ++a) {
        const int i = present[a];
        // ln phi = mu - ln x; each column is scaled by its smallest ln phi.
        double lnPhi[kMaxPhases];
        double lowest = 1e300;
        for (int k = 0; k < count; ++k) {
            lnPhi[k] = mu_[k][i] - std::log(phases[k].n[i] / total_[k]);
            lowest = std::min(lowest, lnPhi[k]);
        }
        for (int k = 0; k < count; ++k) e_[k * m + a] = std::exp(lowest - lnPhi[k]);
        zr_[a] = z[i];
    }
    if (!numerics::phaseFractions(e_.data(), zr_.data(), count, m, beta)) return false;
    for (int a = 0; a < m; ++a) {
        const int i = present[a];
        double s = 0.0;
        for (int k = 0; k < count; ++k) s += beta[k] * e_[k * m + a];
        for (int k = 0; k < count; ++k) {
            const double x = z[i] * e_[k * m + a] / s;
            phases[k].n[i] = std::max(std::max(beta[k], minimumShare) * x, kTinyAmount);
        }
    }
    return true;
}

Status PhaseSplit::solve(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                         SplitPhase* phases, int count, int& vanished, int& iterations, const SplitOptions& options) {
    vanished = -1;
    iterations = 0;
    double beta[kMaxPhases];
    int zeroRounds[kMaxPhases] = {};
    int rounds = 0;
    enum class Stage { Close, Converged, Vanished, Failed, OutOfRounds };
    // Substitution rounds until the residual is below `target` and falling, at most
    // `budget` of them; the residual of the last iterate in `residual`.
    auto substituteUntil = [&](int budget, double target, double& residual) {
        evaluate(t, p, present, phases, count, false);
        residual = fugacityResidual(present, count);
        double previous = 1e300;
        for (int r = 0;; ++r) {
            if (residual < options.gradientTolerance) return Stage::Converged;
            if (residual < target && residual < previous) return Stage::Close;
            if (r >= budget || rounds >= options.maxSubstitutions) return Stage::OutOfRounds;
            if (!substitutionRound(z, present, phases, count, options.minimumShare, beta)) return Stage::Failed;
            ++rounds;
            ++iterations;
            for (int k = 0; k < count; ++k) {
                zeroRounds[k] = beta[k] > 0.0 ? 0 : zeroRounds[k] + 1;
                if (zeroRounds[k] >= options.vanishedRounds) {
                    vanished = k;
                    return Stage::Vanished;
                }
            }
            evaluate(t, p, present, phases, count, false);
            previous = residual;
            residual = fugacityResidual(present, count);
        }
    };
    double residual = 0.0;
    Stage stage = substituteUntil(options.substitutionsBeforeNewton, options.newtonSwitch, residual);
    if ((stage == Stage::Close || stage == Stage::Converged) && closeBinary(present, count, phases, options)) {
        // Two close phases of one kind of a binary: Newton in their two compositions;
        // where it does not converge, Newton in the mole numbers from the same start.
        save(present, phases, count);
        int newtonIterations = 0;
        const Status st = binarySplit(t, p, z, present, phases, vanished, newtonIterations, options);
        iterations += newtonIterations;
        if (st == Status::Ok) return st;
        restore(present, phases, count);
        vanished = -1;
    }
    // Close phases are settled by Newton's steps, not by their fugacities alone.
    if (stage == Stage::Converged && closestPair(present, phases, count) < options.closePhases) stage = Stage::Close;
    if (stage == Stage::Converged || stage == Stage::Vanished) return Status::Ok;
    if (stage == Stage::Failed && rounds == 0) return Status::NotConverged;
    save(present, phases, count);
    int newtonIterations = 0;
    Status st = polish(t, p, z, present, phases, count, vanished, newtonIterations, options);
    iterations += newtonIterations;
    if (st == Status::Ok && vanished < 0) return st;
    // Newton lost a phase, or stalled: substitution decides, from where Newton started.
    restore(present, phases, count);
    vanished = -1;
    stage = substituteUntil(options.maxSubstitutions, options.newtonSwitch * options.refinedSwitch, residual);
    // Close phases that Newton could not settle are not settled by their fugacities.
    if (stage == Stage::Converged && closestPair(present, phases, count) < options.closePhases)
        return Status::NotConverged;
    if (stage == Stage::Converged || stage == Stage::Vanished) return Status::Ok;
    if (stage == Stage::Failed || residual >= options.newtonSwitch) return Status::NotConverged;
    st = polish(t, p, z, present, phases, count, vanished, newtonIterations, options);
    iterations += newtonIterations;
    return st;
}

bool PhaseSplit::closeBinary(const std::vector<int>& present, int count, const SplitPhase* phases,
                             const SplitOptions& options) const {
    // Phases evaluated in their stable roots may be a vapour and a liquid however close
    // their compositions: only phases of one explicit state qualify.
    return count == 2 && present.size() == 2 && phases[0].kind == phases[1].kind &&
           phases[0].kind != PhaseKind::Stable && closestPair(present, phases, count) < options.closePhases;
}

Status PhaseSplit::binarySplit(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                               SplitPhase* phases, int& vanished, int& iterations, const SplitOptions& options) {
    // Unknowns: u_k, the first component's mole fraction in phase k. Equations:
    // F_i = ln f_i(u_0) - ln f_i(u_1) = 0 for both components. With x2 = 1 - x1,
    // d ln f_i / d x1 = H_i1 - H_i2, H_ij = delta_ij / x_i - 1 + d ln phi_i / d n_j.
    vanished = -1;
    const int a = present[0], b = present[1];
    double u[2];
    for (int k = 0; k < 2; ++k) u[k] = phases[k].n[a] / (phases[k].n[a] + phases[k].n[b]);
    const double startWidth = std::fabs(u[0] - u[1]);
    if (!(startWidth > 0.0)) return Status::NotConverged;
    const PhaseKind kind = phases[0].kind;
    double lnF[2][2], slope[2][2];
    std::fill(x_.begin(), x_.end(), 0.0);
    auto evaluatePhase = [&](int k) {
        x_[a] = u[k];
        x_[b] = 1.0 - u[k];
        FugacityDerivatives fd;
        fd.dN = dN_[k].data();
        phases[k].z = model_.lnPhi(t, p, x_.data(), kind, mu_[k].data(), fd);
        const double* d = dN_[k].data();
        lnF[k][0] = std::log(x_[a]) + mu_[k][a];
        lnF[k][1] = std::log(x_[b]) + mu_[k][b];
        slope[k][0] = (1.0 / x_[a] - 1.0 + d[a * n_ + a]) - (-1.0 + d[a * n_ + b]);
        slope[k][1] = (-1.0 + d[b * n_ + a]) - (1.0 / x_[b] - 1.0 + d[b * n_ + b]);
    };
    bool converged = false;
    for (int it = 1; it <= options.maxNewton && !converged; ++it) {
        iterations = it;
        evaluatePhase(0);
        evaluatePhase(1);
        const double f0 = lnF[0][0] - lnF[1][0], f1 = lnF[0][1] - lnF[1][1];
        if (!std::isfinite(f0) || !std::isfinite(f1)) return Status::NotConverged;
        if (f0 == 0.0 && f1 == 0.0) break;
        // [s00 -s10; s01 -s11] (du0, du1) = -(f0, f1)
        const double j00 = slope[0][0], j01 = -slope[1][0], j10 = slope[0][1], j11 = -slope[1][1];
        const double det = j00 * j11 - j01 * j10;
        if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return Status::NotConverged;
        double du0 = (-f0 * j11 + f1 * j01) / det;
        double du1 = (-f1 * j00 + f0 * j10) / det;
        // The model is quadratic near the answer only on the scale of the split itself.
        const double width = std::fabs(u[0] - u[1]);
        const double largest = std::max(std::fabs(du0), std::fabs(du1));
        double factor = largest > options.closeTrust * width ? options.closeTrust * width / largest : 1.0;
        for (int k = 0; k < 2; ++k) {
            const double du = k == 0 ? du0 : du1;
            if (u[k] + factor * du <= 0.0) factor = std::min(factor, -options.boundaryFraction * u[k] / du);
            if (u[k] + factor * du >= 1.0) factor = std::min(factor, options.boundaryFraction * (1.0 - u[k]) / du);
        }
        u[0] += factor * du0;
        u[1] += factor * du1;
        // Running onto the trivial solution (from a phase inside its spinodal, say): this
        // start does not lead to the split.
        if (!(std::fabs(u[0] - u[1]) > options.closeShrink * startWidth)) return Status::NotConverged;
        converged = factor == 1.0 && largest <= options.closeStep * std::fabs(u[0] - u[1]);
        if (it == options.maxNewton && !converged) return Status::NotConverged;
    }
    // Coexisting phases each lie outside their spinodal: d ln f1 / d x1 > 0.
    evaluatePhase(0);
    evaluatePhase(1);
    if (!(slope[0][0] > 0.0 && slope[1][0] > 0.0)) return Status::NotConverged;
    // The phase amounts from the balance; a feed outside the pair leaves one phase.
    const double zt = z[a] + z[b];
    const double theta = (z[a] / zt - u[0]) / (u[1] - u[0]);
    if (!(theta > 0.0)) vanished = 1;
    if (!(theta < 1.0)) vanished = 0;
    const double share[2] = {1.0 - theta, theta};
    for (int k = 0; k < 2; ++k) {
        phases[k].n[a] = std::max(share[k], 0.0) * zt * u[k];
        phases[k].n[b] = std::max(share[k], 0.0) * zt * (1.0 - u[k]);
    }
    return Status::Ok;
}

Status PhaseSplit::polish(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                          SplitPhase* phases, int count, int& vanished, int& iterations, const SplitOptions& options) {
    if (closeBinary(present, count, phases, options)) {
        save(present, phases, count);
        if (binarySplit(t, p, z, present, phases, vanished, iterations, options) == Status::Ok) return Status::Ok;
        restore(present, phases, count);
    }
    Status st = newtonInMoles(t, p, z, present, phases, count, vanished, iterations, options);
    if (st == Status::Ok && vanished < 0 && closeBinary(present, count, phases, options)) {
        // Close phases of a binary, where Newton in the mole numbers can stop short: the
        // answer must stand as the solution of the compositions' own equations.
        int settling = 0;
        st = binarySplit(t, p, z, present, phases, vanished, settling, options);
        iterations += settling;
    }
    return st;
}

Status PhaseSplit::newtonInMoles(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                                 SplitPhase* phases, int count, int& vanished, int& iterations,
                                 const SplitOptions& options) {
    vanished = -1;
    const int m = static_cast<int>(present.size());
    const int dim = (count - 1) * m;
    // Each component's amount in the phase holding most of it follows from the balance
    // (so the balance is exact and no trace amount is the difference of two large ones);
    // the variables are its amounts in the other phases. Variable (k, a) is component
    // present[a] in phase k, skipping that component's reference phase.
    auto phaseOf = [&](int k, int a) { return k < ref_[a] ? k : k + 1; };
    auto chooseReferences = [&] {
        for (int a = 0; a < m; ++a) {
            const int i = present[a];
            int best = 0;
            for (int k = 1; k < count; ++k)
                if (phases[k].n[i] > phases[best].n[i]) best = k;
            ref_[a] = best;
        }
    };
    auto residual = [&] {
        double w = 0.0;
        for (int a = 0; a < m; ++a) {
            const int i = present[a];
            for (int k = 0; k < count; ++k)
                if (k != ref_[a]) w = std::max(w, std::fabs(mu_[k][i] - mu_[ref_[a]][i]));
        }
        return w;
    };
    chooseReferences();
    for (int a = 0; a < m; ++a) {
        const int i = present[a];
        double rest = z[i];
        for (int k = 0; k < count; ++k)
            if (k != ref_[a]) rest -= phases[k].n[i];
        if (!(rest > 0.0)) return Status::NotConverged;
        phases[ref_[a]].n[i] = rest;
    }
    double g = evaluate(t, p, present, phases, count, true);
    double previousWorst = 1e300;
    // The largest change of a mole fraction in the last step, and whether it is small
    // enough for phases close to each other (SplitOptions::closePhases).
    double lastMove = INFINITY;
    auto settled = [&] {
        const double closest = closestPair(present, phases, count);
        return !(closest < options.closePhases) || lastMove <= options.closeStep * closest || residual() == 0.0;
    };
    for (int it = 1; it <= options.maxNewton; ++it) {
        iterations = it;
        chooseReferences();
        for (int k = 0; k + 1 < count; ++k)
            for (int a = 0; a < m; ++a) {
                const int i = present[a];
                grad_[k * m + a] = mu_[phaseOf(k, a)][i] - mu_[ref_[a]][i];
            }
        const double worst = residual();
        if (!std::isfinite(worst)) return Status::NotConverged;
        if (worst < options.gradientTolerance && settled()) return Status::Ok;
        // Dense liquids of an equation of state leave a round-off floor above the target:
        // once the residual is tiny and stops falling, that floor is the answer.
        if (worst < options.roundOffFloor && worst > options.stagnation * previousWorst && settled())
            return Status::Ok;
        previousWorst = worst;
        // d2G / dn_(p,i) dn_(q,j) with the references eliminated; A^p = d mu_p / d n_p.
        for (int k = 0; k + 1 < count; ++k)
            for (int a = 0; a < m; ++a) {
                const int pa = phaseOf(k, a), ra = ref_[a], i = present[a];
                for (int l = 0; l + 1 < count; ++l)
                    for (int b = 0; b < m; ++b) {
                        const int qb = phaseOf(l, b), rb = ref_[b], j = present[b];
                        double v = 0.0;
                        if (pa == qb) v += dN_[pa][i * n_ + j];
                        if (qb == ra) v -= dN_[qb][i * n_ + j];
                        if (pa == rb) v -= dN_[pa][i * n_ + j];
                        if (ra == rb) v += dN_[ra][i * n_ + j];
                        hess_[(k * m + a) * dim + l * m + b] = v;
                    }
            }
        if (!numerics::solveDescent(hess_.data(), grad_.data(), step_.data(), work_.data(), dim))
            return Status::NotConverged;
        // Longest step that keeps every mole number of every phase positive.
        double lambda = 1.0;
        for (int a = 0; a < m; ++a) {
            const int i = present[a];
            double dRef = 0.0;
            for (int k = 0; k + 1 < count; ++k) {
                const double d = step_[k * m + a];
                dRef -= d;
                if (d < 0.0) lambda = std::min(lambda, -options.boundaryFraction * phases[phaseOf(k, a)].n[i] / d);
            }
            if (dRef < 0.0) lambda = std::min(lambda, -options.boundaryFraction * phases[ref_[a]].n[i] / dRef);
        }
        for (int k = 0; k < count; ++k)
            for (int i : present) saved_[k][i] = phases[k].n[i];
        bool accepted = false;
        // The full step is nearly always taken: it is evaluated with the derivatives the
        // next iteration needs, so that it need not be evaluated twice.
        bool withDerivatives = false;
        for (int h = 0; h < options.lineSearchHalvings; ++h) {
            for (int a = 0; a < m; ++a) {
                const int i = present[a];
                double rest = z[i];
                for (int k = 0; k + 1 < count; ++k) {
                    const int pk = phaseOf(k, a);
                    phases[pk].n[i] = std::max(saved_[pk][i] + lambda * step_[k * m + a], kTinyAmount);
                    rest -= phases[pk].n[i];
                }
                phases[ref_[a]].n[i] = std::max(rest, kTinyAmount);
            }
            withDerivatives = h == 0;
            const double gNew = evaluate(t, p, present, phases, count, withDerivatives);
            // G decides while its change is resolved; within round-off of G (a trace
            // component's share is far below it) the gradient must fall instead.
            const double roundOff = options.gibbsRoundOff * std::fabs(g);
            bool better = std::isfinite(gNew) && gNew < g - roundOff;
            if (!better && std::isfinite(gNew) && gNew <= g + roundOff) better = residual() < worst;
            if (better) {
                accepted = true;
                g = gNew;
                break;
            }
            lambda *= 0.5;
        }
        if (!accepted) {
            for (int k = 0; k < count; ++k)
                for (int i : present) phases[k].n[i] = saved_[k][i];
            g = evaluate(t, p, present, phases, count, true);
            // No descent left: converged as far as round-off allows, or a phase being
            // squeezed out whose last bit no longer changes G measurably, or stuck.
            if (residual() < options.roundOffFloor && settled()) return Status::Ok;
            for (int k = 0; k < count; ++k) {
                double s = 0.0;
                for (int i : present) s += phases[k].n[i];
                if (s < options.stalledAmount) {
                    vanished = k;
                    return Status::Ok;
                }
            }
            return Status::NotConverged;
        }
        lastMove = 0.0;
        for (int k = 0; k < count; ++k) {
            double before = 0.0, after = 0.0;
            for (int i : present) {
                before += saved_[k][i];
                after += phases[k].n[i];
            }
            for (int i : present)
                lastMove = std::max(lastMove, std::fabs(phases[k].n[i] / after - saved_[k][i] / before));
        }
        if (!withDerivatives) g = evaluate(t, p, present, phases, count, true);
        for (int k = 0; k < count; ++k) {
            double s = 0.0;
            for (int i : present) s += phases[k].n[i];
            if (s < options.vanishingAmount) {
                vanished = k;
                return Status::Ok;
            }
        }
    }
    return Status::NotConverged;
}

}  // namespace engine
