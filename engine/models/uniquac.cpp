#include "engine/models/uniquac.hpp"

#include <cmath>

namespace engine {

namespace {
constexpr double kCoordination = 10.0;
constexpr double kHalfZ = kCoordination / 2.0;
}  // namespace

Uniquac::Uniquac(int n, std::vector<double> r, std::vector<double> q, std::vector<double> a, std::vector<double> b)
    : n_(n), r_(std::move(r)), q_(std::move(q)), a_(std::move(a)), b_(std::move(b)) {
    l_.resize(static_cast<std::size_t>(n_));
    for (int i = 0; i < n_; ++i) l_[i] = kHalfZ * (r_[i] - q_[i]) - (r_[i] - 1.0);
    tau_.assign(static_cast<std::size_t>(n_ * n_), 1.0);
    dtau_.assign(static_cast<std::size_t>(n_ * n_), 0.0);
    v_.assign(static_cast<std::size_t>(n_), 0.0);
    dv_.assign(static_cast<std::size_t>(n_), 0.0);
    w_.assign(static_cast<std::size_t>(n_), 0.0);
}

std::unique_ptr<ActivityModel> Uniquac::subset(const std::vector<int>& c) const {
    const int m = static_cast<int>(c.size());
    std::vector<double> r(static_cast<std::size_t>(m)), q(r.size()), a(static_cast<std::size_t>(m * m)), b(a.size());
    for (int i = 0; i < m; ++i) {
        r[i] = r_[c[i]];
        q[i] = q_[c[i]];
        for (int j = 0; j < m; ++j) {
            a[i * m + j] = a_[c[i] * n_ + c[j]];
            b[i * m + j] = b_[c[i] * n_ + c[j]];
        }
    }
    return std::make_unique<Uniquac>(m, std::move(r), std::move(q), std::move(a), std::move(b));
}

void Uniquac::setTemperature(double t) {
    if (t == cachedT_) return;
    cachedT_ = t;
    for (int k = 0; k < n_ * n_; ++k) {
        const double tau = std::exp(a_[k] + b_[k] / t);
        tau_[k] = tau;
        dtau_[k] = -b_[k] / (t * t) * tau;
    }
}

void Uniquac::lnGamma(double t, const double* x, double* lnGamma, double* dT, double* dN) {
    setTemperature(t);
    const int n = n_;
    double rs = 0, qs = 0, ls = 0;
    for (int i = 0; i < n; ++i) {
        rs += x[i] * r_[i];
        qs += x[i] * q_[i];
        ls += x[i] * l_[i];
    }
    // Residual part in unnormalised area fractions theta_j = x_j q_j:
    // V_i = sum_j theta_j tau_ji, W_i = sum_j theta_j tau_ij / V_j.
    for (int i = 0; i < n; ++i) {
        double v = 0;
        for (int j = 0; j < n; ++j) v += x[j] * q_[j] * tau_[j * n + i];
        v_[i] = v;
    }
    for (int i = 0; i < n; ++i) {
        double w = 0;
        for (int j = 0; j < n; ++j) w += x[j] * q_[j] * tau_[i * n + j] / v_[j];
        w_[i] = w;
    }
    const double lnRs = std::log(rs), lnQs = std::log(qs);
    for (int i = 0; i < n; ++i) {
        const double comb = std::log(r_[i]) - lnRs + kHalfZ * q_[i] * (std::log(q_[i] / r_[i]) + lnRs - lnQs) + l_[i] -
                            r_[i] * ls / rs;
        const double res = q_[i] * (1.0 - std::log(v_[i]) + lnQs - w_[i]);
        lnGamma[i] = comb + res;
    }
    if (dN) {
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < n; ++k) {
                const double comb = 1.0 - r_[k] / rs + kHalfZ * q_[i] * (r_[k] / rs - q_[k] / qs) -
                                    r_[i] * (l_[k] / rs - ls * r_[k] / (rs * rs));
                double sum = 0;
                for (int j = 0; j < n; ++j)
                    sum += x[j] * q_[j] * tau_[i * n + j] * tau_[k * n + j] / (v_[j] * v_[j]);
                const double res =
                    q_[i] * q_[k] * (-tau_[k * n + i] / v_[i] + 1.0 / qs - tau_[i * n + k] / v_[k] + sum);
                dN[i * n + k] = comb + res;
            }
    }
    if (dT) {
        for (int i = 0; i < n; ++i) {
            double dv = 0;
            for (int j = 0; j < n; ++j) dv += x[j] * q_[j] * dtau_[j * n + i];
            dv_[i] = dv;
        }
        for (int i = 0; i < n; ++i) {
            double dw = 0;
            for (int j = 0; j < n; ++j)
                dw += x[j] * q_[j] * (dtau_[i * n + j] * v_[j] - tau_[i * n + j] * dv_[j]) / (v_[j] * v_[j]);
            dT[i] = q_[i] * (-dv_[i] / v_[i] - dw);
        }
    }
}

}  // namespace engine
