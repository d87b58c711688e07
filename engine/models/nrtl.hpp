#pragma once
// NRTL (Renon and Prausnitz 1968): tau_ij = a_ij + b_ij / T, G_ij = exp(-alpha_ij tau_ij),
// alpha constant. Pairs without parameters have tau = 0 (ideal).
#include <memory>
#include <vector>

#include "engine/models/activity_model.hpp"
#include "engine/models/binary_parameters.hpp"

namespace engine {

class Nrtl final : public ActivityModel {
public:
    // a, b, alpha: n x n row-major, zero diagonal.
    Nrtl(int n, std::vector<double> a, std::vector<double> b, std::vector<double> alpha);
    // Over tables with an alpha, which may defer pairs (shared by every copy of the model).
    explicit Nrtl(std::shared_ptr<const BinaryParameters> parameters);

    std::unique_ptr<ActivityModel> clone() const override { return std::make_unique<Nrtl>(*this); }
    std::unique_ptr<ActivityModel> subset(const std::vector<int>& components) const override;
    int size() const override { return n_; }
    const BinaryParameters& parameters() const { return *p_; }
    std::unique_ptr<ModelWorkspace> makeWorkspace() const override;
    void lnGamma(ModelWorkspace& ws, double t, const double* x, double* lnGamma, double* dT,
                 double* dN) const override;

private:
    struct Workspace;
    void setTemperature(Workspace& w, double t) const;
    int n_;
    std::shared_ptr<const BinaryParameters> p_;
};

}  // namespace engine
