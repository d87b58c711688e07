#include "engine/models/vapour_pressure.hpp"

#include <cmath>
#include <numbers>

namespace engine {

VapourPressure::VapourPressure(const Component& c) {
    if (c.dippr) {
        dippr_ = true;
        a_ = c.dippr->a;
        b_ = c.dippr->b;
        c_ = c.dippr->c;
        d_ = c.dippr->d;
        e_ = c.dippr->e;
        tMin_ = c.dippr->tMin;
        tMax_ = c.dippr->tMax;
        integralE_ = e_ == std::round(e_) && e_ >= 0.0 && e_ <= 6.0 ? static_cast<int>(e_) : -1;
        if (integralE_ == 4 || integralE_ == 5) integralE_ = -1;
    } else {
        dippr_ = false;
        a_ = c.antoine->a;
        b_ = c.antoine->b;
        c_ = c.antoine->c;
        tMin_ = c.antoine->tMin;
        tMax_ = c.antoine->tMax;
    }
}

namespace {
// T^e for the exponents DIPPR-101 sets use (1, 2, 6 and others); integral ones avoid pow.
double power(double t, double e, int integral) {
    switch (integral) {
        case 0: return 1.0;
        case 1: return t;
        case 2: return t * t;
        case 3: return t * t * t;
        case 6: {
            const double t3 = t * t * t;
            return t3 * t3;
        }
        default: return std::pow(t, e);
    }
}
}  // namespace

double VapourPressure::raw(double t, double& dT) const {
    if (dippr_) {
        const double te = d_ * power(t, e_, integralE_);
        dT = -b_ / (t * t) + c_ / t + (e_ != 0.0 ? e_ * te / t : 0.0);
        return a_ + b_ / t + c_ * std::log(t) + te;
    }
    const double s = t + c_;
    dT = std::numbers::ln10 * b_ / (s * s);
    return std::numbers::ln10 * (a_ - b_ / s);
}

double VapourPressure::lnP(double t, double& dT) const {
    if (t >= tMin_ && t <= tMax_) return raw(t, dT);
    const double te = t < tMin_ ? tMin_ : tMax_;
    double slope = 0;
    const double lnPe = raw(te, slope);
    // d lnP / d(1/T) at the end, held constant beyond it.
    const double s = -te * te * slope;
    dT = -s / (t * t);
    return lnPe + s * (1.0 / t - 1.0 / te);
}

}  // namespace engine
