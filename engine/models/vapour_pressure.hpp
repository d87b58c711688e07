#pragma once
// Pure-component vapour pressure from the database correlation: DIPPR-101 where the
// component has it, Antoine otherwise. Outside the correlation's range it continues as a
// straight line in ln P against 1/T with the slope at the range end (Clausius-Clapeyron),
// so ln P stays smooth, monotone and finite at any positive temperature.
#include "engine/database/component.hpp"

namespace engine {

class VapourPressure {
public:
    VapourPressure() = default;
    explicit VapourPressure(const Component& c);

    // ln(P/Pa) at T (K), and d ln P / dT in `dT` (1/K).
    double lnP(double t, double& dT) const;
    double lnP(double t) const {
        double d = 0;
        return lnP(t, d);
    }
    // The range of the correlation itself (K).
    double tMin() const { return tMin_; }
    double tMax() const { return tMax_; }

private:
    double raw(double t, double& dT) const;
    bool dippr_ = true;
    double a_ = 0, b_ = 0, c_ = 0, d_ = 0, e_ = 0;
    double tMin_ = 0, tMax_ = 0;
    int integralE_ = -1;  // e_ when it is one of the integers power() handles, else -1
};

}  // namespace engine
