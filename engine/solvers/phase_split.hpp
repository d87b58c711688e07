#pragma once
// Equilibrium among two or three phases of given kinds at fixed T and P: minimises the
// Gibbs energy in the mole numbers, each component's amount in the phase holding most of
// it following from the material balance (so the balance holds to round-off), by Newton
// steps with analytic Hessians, kept positive definite, and a line search on G.
#include <vector>

#include "engine/models/thermo_model.hpp"
#include "engine/solvers/status.hpp"

namespace engine {

inline constexpr int kMaxPhases = 3;

struct SplitPhase {
    PhaseKind kind = PhaseKind::Liquid;
    std::vector<double> n;  // mole numbers per component (feed of one mole in all)
    double z = 0;           // compressibility factor of the last evaluation
};

class PhaseSplit {
public:
    explicit PhaseSplit(ThermoModel& model);

    // Phases 0..count-1 hold kinds and initial mole numbers summing to z over the phases
    // (only the components in `present` are used). On return they hold the equilibrium;
    // a phase whose amount falls below a tiny fraction is reported through `vanished`
    // (its index), with Status::Ok and the others at their last iterate.
    Status solve(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                 SplitPhase* phases, int count, int& vanished, int& iterations);

    // Successive substitution for two or three phases (phase amounts from the convex
    // problem of numerics/phase_fractions.hpp, then new fugacity coefficients), to bring
    // a rough estimate near the solution before Newton. False if it fails.
    bool substitute(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                    SplitPhase* phases, int count, int rounds);

    // Gibbs energy (over RT) of the phases at their mole numbers.
    double gibbs(double t, double p, const std::vector<int>& present, SplitPhase* phases, int count);

private:
    double evaluate(double t, double p, const std::vector<int>& present, SplitPhase* phases, int count,
                    bool derivatives);

    ThermoModel& model_;
    int n_;
    std::vector<double> x_;
    std::vector<double> mu_[kMaxPhases];
    std::vector<double> dN_[kMaxPhases];
    std::vector<double> total_;
    std::vector<double> grad_, hess_, step_, work_, saved_[kMaxPhases];
    std::vector<int> ref_;
    std::vector<double> e_, zr_;  // substitution: E = 1/phi per phase and component, z  // per present component: the phase whose amount is dependent
};

}  // namespace engine
