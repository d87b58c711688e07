#include "engine/models/nrtl.hpp"

#include <cmath>

namespace engine {

Nrtl::Nrtl(int n, std::vector<double> a, std::vector<double> b, std::vector<double> alpha)
    : n_(n), a_(std::move(a)), b_(std::move(b)), alpha_(std::move(alpha)) {
    const auto nn = static_cast<std::size_t>(n_ * n_);
    const auto n1 = static_cast<std::size_t>(n_);
    tau_.assign(nn, 0.0);
    dtau_.assign(nn, 0.0);
    g_.assign(nn, 1.0);
    dg_.assign(nn, 0.0);
    s_.assign(n1, 0.0);
    c_.assign(n1, 0.0);
    eps_.assign(n1, 0.0);
    ds_.assign(n1, 0.0);
    dc_.assign(n1, 0.0);
    deps_.assign(n1, 0.0);
    m_.assign(nn, 0.0);
    dev_.assign(nn, 0.0);
}

std::unique_ptr<ActivityModel> Nrtl::subset(const std::vector<int>& c) const {
    const int m = static_cast<int>(c.size());
    std::vector<double> a(static_cast<std::size_t>(m * m)), b(a.size()), alpha(a.size());
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            const auto from = static_cast<std::size_t>(c[i] * n_ + c[j]);
            const auto to = static_cast<std::size_t>(i * m + j);
            a[to] = a_[from];
            b[to] = b_[from];
            alpha[to] = alpha_[from];
        }
    return std::make_unique<Nrtl>(m, std::move(a), std::move(b), std::move(alpha));
}

void Nrtl::setTemperature(double t) {
    if (t == cachedT_) return;
    cachedT_ = t;
    const double invT = 1.0 / t;
    for (int k = 0; k < n_ * n_; ++k) {
        const double tau = a_[k] + b_[k] * invT;
        const double dtau = -b_[k] * invT * invT;
        const double g = std::exp(-alpha_[k] * tau);
        tau_[k] = tau;
        dtau_[k] = dtau;
        g_[k] = g;
        dg_[k] = -alpha_[k] * dtau * g;
    }
}

void Nrtl::lnGamma(double t, const double* x, double* lnGamma, double* dT, double* dN) {
    setTemperature(t);
    const int n = n_;
    const double* tau = tau_.data();
    const double* g = g_.data();
    for (int i = 0; i < n; ++i) {
        double s = 0.0, c = 0.0;
        for (int k = 0; k < n; ++k) {
            const double xg = x[k] * g[k * n + i];
            s += xg;
            c += xg * tau[k * n + i];
        }
        s_[i] = s;
        c_[i] = c;
        eps_[i] = c / s;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            m_[i * n + j] = g[i * n + j] / s_[j];
            dev_[i * n + j] = tau[i * n + j] - eps_[j];
        }
    for (int i = 0; i < n; ++i) {
        double sum = eps_[i];
        for (int j = 0; j < n; ++j) sum += x[j] * m_[i * n + j] * dev_[i * n + j];
        lnGamma[i] = sum;
    }
    if (dN) {
        for (int i = 0; i < n; ++i)
            for (int k = i; k < n; ++k) {
                double v = m_[k * n + i] * dev_[k * n + i] + m_[i * n + k] * dev_[i * n + k];
                for (int j = 0; j < n; ++j)
                    v -= x[j] * m_[i * n + j] * m_[k * n + j] * (dev_[i * n + j] + dev_[k * n + j]);
                dN[i * n + k] = v;
                dN[k * n + i] = v;
            }
    }
    if (dT) {
        const double* dtau = dtau_.data();
        const double* dg = dg_.data();
        for (int i = 0; i < n; ++i) {
            double ds = 0.0, dc = 0.0;
            for (int k = 0; k < n; ++k) {
                ds += x[k] * dg[k * n + i];
                dc += x[k] * (dtau[k * n + i] * g[k * n + i] + tau[k * n + i] * dg[k * n + i]);
            }
            ds_[i] = ds;
            dc_[i] = dc;
            deps_[i] = (dc - eps_[i] * ds) / s_[i];
        }
        for (int i = 0; i < n; ++i) {
            double sum = deps_[i];
            for (int j = 0; j < n; ++j) {
                const double dm = (dg[i * n + j] - m_[i * n + j] * ds_[j]) / s_[j];
                const double ddev = dtau[i * n + j] - deps_[j];
                sum += x[j] * (dm * dev_[i * n + j] + m_[i * n + j] * ddev);
            }
            dT[i] = sum;
        }
    }
}

}  // namespace engine
