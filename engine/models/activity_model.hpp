#pragma once
// Liquid-phase activity-coefficient models (the excess Gibbs energy of a liquid mixture).
#include <memory>
#include <vector>

namespace engine {

class ActivityModel {
public:
    virtual ~ActivityModel() = default;
    virtual std::unique_ptr<ActivityModel> clone() const = 0;
    // The same model restricted to the listed components, in that order.
    virtual std::unique_ptr<ActivityModel> subset(const std::vector<int>& components) const = 0;
    virtual int size() const = 0;
    // ln gamma_i at T (K) and mole fractions x (non-negative, sum one). Optional:
    // dT[i] = d ln gamma_i / dT, dN[i*n+j] = d ln gamma_i / d n_j for one mole in all.
    // Uses internal scratch (no allocation), so one object serves one caller at a time.
    virtual void lnGamma(double t, const double* x, double* lnGamma, double* dT, double* dN) = 0;
    // True for the ideal solution (every gamma is one).
    virtual bool ideal() const { return false; }
};

// Raoult's law: gamma = 1.
class IdealSolution final : public ActivityModel {
public:
    explicit IdealSolution(int n) : n_(n) {}
    std::unique_ptr<ActivityModel> clone() const override { return std::make_unique<IdealSolution>(n_); }
    std::unique_ptr<ActivityModel> subset(const std::vector<int>& c) const override {
        return std::make_unique<IdealSolution>(static_cast<int>(c.size()));
    }
    int size() const override { return n_; }
    void lnGamma(double, const double*, double* lnGamma, double* dT, double* dN) override {
        for (int i = 0; i < n_; ++i) {
            lnGamma[i] = 0.0;
            if (dT) dT[i] = 0.0;
        }
        if (dN)
            for (int i = 0; i < n_ * n_; ++i) dN[i] = 0.0;
    }
    bool ideal() const override { return true; }

private:
    int n_;
};

}  // namespace engine
