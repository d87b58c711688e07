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
    } else {
        dippr_ = false;
        a_ = c.antoine->a;
        b_ = c.antoine->b;
        c_ = c.antoine->c;
        tMin_ = c.antoine->tMin;
        tMax_ = c.antoine->tMax;
    }
}

double VapourPressure::raw(double t, double& dT) const {
    if (dippr_) {
        const double te = d_ * std::pow(t, e_);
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
