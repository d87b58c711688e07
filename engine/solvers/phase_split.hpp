#pragma once
// Equilibrium among two or three phases of given kinds at fixed T and P: minimises the
// Gibbs energy in the mole numbers, each component's amount in the phase holding most of
// it following from the material balance (so the balance holds to round-off), by Newton
// steps with analytic Hessians, kept positive definite, and a line search on G.
#include <vector>

#include "engine/models/model_evaluator.hpp"
#include "engine/models/thermo_model.hpp"
#include "engine/solvers/status.hpp"

namespace engine {

inline constexpr int kMaxPhases = 3;

struct SplitPhase {
    PhaseKind kind = PhaseKind::Liquid;
    std::vector<double> n;  // mole numbers per component (feed of one mole in all)
    double z = 0;           // compressibility factor of the last evaluation
};

// How a split is iterated. Substitution lowers the Gibbs energy from any start a stability
// test gives and never runs onto the trivial solution from there, but converges only
// linearly; Newton converges fast once close, and from far away can squeeze a phase out.
struct SplitOptions {
    // Newton takes over once the largest ln-fugacity difference is below this and still
    // falling, or after substitutionsBeforeNewton rounds.
    double newtonSwitch = 1e-1;
    int substitutionsBeforeNewton = 2;
    // Rounds of substitution in all, including those after a Newton run that lost a phase;
    // after such a run substitution goes refinedSwitch times closer before Newton again.
    int maxSubstitutions = 200;
    double refinedSwitch = 1e-3;
    // A phase that the phase-amount problem keeps at zero this many rounds running has
    // vanished; one that substitution empties keeps minimumShare with its composition,
    // so that later rounds can still bring it back.
    int vanishedRounds = 4;
    double minimumShare = 1e-10;
    // Newton: converged at a largest ln-fugacity difference below gradientTolerance, or
    // below roundOffFloor once it falls by less than the factor stagnation (dense liquids
    // of an equation of state stop at their round-off there).
    int maxNewton = 60;
    double gradientTolerance = 1e-11;
    double roundOffFloor = 1e-9;
    double stagnation = 0.5;
    // The line search on G, resolved to gibbsRoundOff of it; steps stop boundaryFraction
    // of the way to a mole number reaching zero.
    int lineSearchHalvings = 30;
    double gibbsRoundOff = 1e-13;
    double boundaryFraction = 0.95;
    // A phase below vanishingAmount of the feed has vanished, as has one below
    // stalledAmount when the line search finds no more descent.
    double vanishingAmount = 1e-12;
    double stalledAmount = 1e-6;
    // Two phases of one kind closer than closePhases (sum of |dx|) are near a critical
    // point, where fugacities equal to gradientTolerance do not yet fix the compositions
    // (the Gibbs energy is nearly flat between them; a feed and a trial of tangent-plane
    // distance -1e-13 have such fugacities). There Newton goes on until a step moves no
    // mole fraction by more than closeStep times the phases' separation (it converges
    // quadratically, so the error left is far smaller), or leaves no residual at all.
    double closePhases = 5e-2;
    double closeStep = 1e-4;
    // Two close phases of one kind of a binary are settled in their compositions alone
    // (the amounts follow from the balance; in mole numbers the amount is the
    // ill-conditioned part near a critical point), each Newton step moving a composition
    // by at most closeTrust times their separation.
    double closeTrust = 0.5;
    // Newton there gives up when the separation falls below closeShrink times the start's:
    // it is running onto the trivial solution.
    double closeShrink = 0.5;
};

class PhaseSplit {
public:
    // The model must outlive the split; evaluated in `workspace` when one is lent.
    explicit PhaseSplit(const ThermoModel& model, ModelWorkspace* workspace = nullptr);

    // Phases 0..count-1 hold kinds and initial mole numbers summing to z over the phases
    // (only the components in `present` are used). On return they hold the equilibrium;
    // a phase that vanishes is reported through `vanished` (its index), with Status::Ok
    // and the others at their last iterate. Substitution first, then Newton, and
    // substitution again when Newton loses a phase the substitution keeps.
    Status solve(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                 SplitPhase* phases, int count, int& vanished, int& iterations, const SplitOptions& options = {});

    // Newton alone, for a start already close to the answer (a split carried over from a
    // nearby state); the same contract as solve.
    Status polish(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                  SplitPhase* phases, int count, int& vanished, int& iterations, const SplitOptions& options = {});

    // Gibbs energy (over RT) of the phases at their mole numbers.
    double gibbs(double t, double p, const std::vector<int>& present, SplitPhase* phases, int count);

private:
    // Newton on G in the mole numbers (polish for any number of phases).
    Status newtonInMoles(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                         SplitPhase* phases, int count, int& vanished, int& iterations, const SplitOptions& options);
    double evaluate(double t, double p, const std::vector<int>& present, SplitPhase* phases, int count,
                    bool derivatives);
    // One round of successive substitution for two or three phases from the phases as
    // last evaluated: the phase amounts from the convex problem of
    // numerics/phase_fractions.hpp, then the compositions; beta receives the amounts.
    bool substitutionRound(const std::vector<double>& z, const std::vector<int>& present, SplitPhase* phases,
                           int count, double minimumShare, double* beta);
    // Whether the phases are two close phases of one kind of a binary (closePhases), and
    // their equilibrium by Newton in the two compositions (closeTrust), the amounts from
    // the balance; the same contract as solve.
    bool closeBinary(const std::vector<int>& present, int count, const SplitPhase* phases,
                     const SplitOptions& options) const;
    Status binarySplit(double t, double p, const std::vector<double>& z, const std::vector<int>& present,
                       SplitPhase* phases, int& vanished, int& iterations, const SplitOptions& options);
    // The smallest separation (sum of |dx|) between two phases of one kind whose K-values are
    // all near one (a pair that may be near a critical point), or infinity.
    double closestPair(const std::vector<int>& present, const SplitPhase* phases, int count) const;
    // Largest ln-fugacity difference between a phase and phase 0, as last evaluated.
    double fugacityResidual(const std::vector<int>& present, int count) const;
    void save(const std::vector<int>& present, const SplitPhase* phases, int count);
    void restore(const std::vector<int>& present, SplitPhase* phases, int count) const;

    ModelEvaluator model_;
    int n_;
    std::vector<double> x_;
    std::vector<double> mu_[kMaxPhases];
    std::vector<double> dN_[kMaxPhases];
    std::vector<double> total_;
    std::vector<double> grad_, hess_, step_, work_, saved_[kMaxPhases], kept_[kMaxPhases];
    std::vector<int> ref_;  // per present component: the phase whose amount is dependent
    std::vector<double> e_, zr_;  // substitution: E = 1/phi per phase and component, z
};

}  // namespace engine
