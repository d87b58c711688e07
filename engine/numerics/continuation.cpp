#include "engine/numerics/continuation.hpp"

#include "engine/numerics/dense_solve.hpp"

namespace engine::numerics {

Continuation::Continuation(CurveSystem& system, const ContinuationOptions& options)
    : system_(system), options_(options), m_(system.equations()), n_(system.equations() + 1) {
    const auto n = static_cast<std::size_t>(n_);
    f_.assign(n, 0.0);
    jac_.assign(n * n, 0.0);
    a_.assign(n * n, 0.0);
    b_.assign(n, 0.0);
    predicted_.assign(n, 0.0);
}

bool Continuation::correct(std::vector<double>& u, int held, double value, int& iterations) {
    u[held] = value;
    for (iterations = 1; iterations <= options_.maxNewton; ++iterations) {
        if (!system_.evaluate(u.data(), f_.data(), jac_.data())) return false;
        double worst = 0.0;
        for (int i = 0; i < m_; ++i) worst = std::max(worst, std::fabs(f_[i]));
        if (!std::isfinite(worst)) return false;
        if (worst < options_.tolerance) return true;
        // [J; e_spec] du = [-F; 0]
        for (int i = 0; i < m_; ++i) {
            for (int k = 0; k < n_; ++k) a_[i * n_ + k] = jac_[i * n_ + k];
            b_[i] = -f_[i];
        }
        for (int k = 0; k < n_; ++k) a_[m_ * n_ + k] = k == held ? 1.0 : 0.0;
        b_[m_] = 0.0;
        if (!solveLinear(a_.data(), b_.data(), n_)) return false;
        for (int k = 0; k < n_; ++k) u[k] += b_[k];
    }
    return false;
}

bool Continuation::tangent(const std::vector<double>& u, const std::vector<double>& direction,
                           std::vector<double>& t) {
    if (!system_.evaluate(u.data(), f_.data(), jac_.data())) return false;
    // J t = 0 with one component of t fixed: the one the direction favours most, so the
    // bordered matrix is far from singular.
    int fixedAt = 0;
    for (int k = 1; k < n_; ++k)
        if (std::fabs(direction[k]) > std::fabs(direction[fixedAt])) fixedAt = k;
    for (int attempt = 0; attempt < n_; ++attempt) {
        const int k0 = (fixedAt + attempt) % n_;
        for (int i = 0; i < m_; ++i) {
            for (int k = 0; k < n_; ++k) a_[i * n_ + k] = jac_[i * n_ + k];
            b_[i] = 0.0;
        }
        for (int k = 0; k < n_; ++k) a_[m_ * n_ + k] = k == k0 ? 1.0 : 0.0;
        b_[m_] = 1.0;
        if (!solveLinear(a_.data(), b_.data(), n_)) continue;
        double norm = 0.0, along = 0.0;
        for (int k = 0; k < n_; ++k) {
            norm += b_[k] * b_[k];
            along += b_[k] * direction[k];
        }
        norm = std::sqrt(norm);
        if (!(norm > 0.0) || !std::isfinite(norm)) continue;
        const double sign = along < 0.0 ? -1.0 : 1.0;
        for (int k = 0; k < n_; ++k) t[k] = sign * b_[k] / norm;
        return true;
    }
    return false;
}

}  // namespace engine::numerics
