#pragma once
// Phase stability by the tangent-plane distance (Michelsen 1982): a phase of composition
// z is unstable when some trial phase W has tm(W) = sum_i W_i (ln W_i + ln phi_i(W) - d_i)
// below zero, d_i = ln z_i + ln phi_i(z). The minimiser of tm is then a good estimate of
// the phase that splits off.
#include <vector>

#include "engine/models/model_evaluator.hpp"
#include "engine/models/thermo_model.hpp"

namespace engine {

struct StabilityTrial {
    PhaseKind kind = PhaseKind::Liquid;
    double tm = 0;           // modified tangent-plane distance at the minimum found
    double z = 0;            // the trial's compressibility factor there
    bool converged = false;  // the minimisation met its tolerance
    bool trivial = false;    // it ran back onto the tested phase itself
    std::vector<double> w;   // normalised trial composition at the minimum
};

struct StabilityOptions {
    // Stop at the first tm* below zero: only the verdict is wanted, not the minimum.
    bool stopWhenUnstable = false;
    // A stationary point of tm already known (the incipient phase of a saturation point,
    // tm = 0); a trial running onto it is abandoned like a trivial one.
    const std::vector<double>* known = nullptr;
    // Successive substitution first, then Newton in alpha = 2 sqrt(W), up to maxIterations
    // in all; converged when ln W changes less than lnWTolerance or the gradient falls
    // below gradientTolerance.
    int substitutions = 6;
    int maxIterations = 40;
    double lnWTolerance = 1e-10;
    double gradientTolerance = 1e-10;
    int lineSearchHalvings = 20;
    // tm* below -unstableTm is an instability; closer to zero it is round-off at a
    // tangent point.
    double unstableTm = 1e-9;
    // A trial this close (sum of |dw|) to the tested phase, of its kind or of a
    // compressibility factor within trivialZ of it, is running onto it: the trivial solution.
    double nearTrivial = 1e-4;
    double trivialZ = 1e-5;
    // Local stability: a phase whose Gibbs energy curves downwards in some direction of
    // composition (the smallest eigenvalue of I + S (d ln phi / dn) S, S = diag(sqrt x),
    // below -spinodalTolerance) lies inside its spinodal and is unstable however small its
    // tangent-plane distances are. Near a critical solution point those fall below
    // unstableTm (they vanish with the fourth power of the split's width) while the
    // eigenvalue only falls with its square. Trials then start spinodalStep (in mole
    // fraction) either way along that direction.
    double spinodalTolerance = 1e-12;
    double spinodalStep = 1e-3;
};

class StabilityAnalysis {
public:
    // The model must outlive the analysis; buffers are sized here, once. The model is
    // evaluated in `workspace` when one is lent, else in its own.
    explicit StabilityAnalysis(const ThermoModel& model, ModelWorkspace* workspace = nullptr);

    // Minimises tm from the starting composition `w0` (full length, mole numbers or
    // fractions; zero for absent components) for a trial phase of the given kind.
    // `d` holds ln x_i + ln phi_i of the tested phase for the components listed in
    // `present`, `x` that phase's composition and `kind` its kind (for the trivial test).
    void minimise(double t, double p, const std::vector<int>& present, const std::vector<double>& d,
                  const std::vector<double>& x, PhaseKind testedKind, double testedZ, PhaseKind trialKind,
                  const std::vector<double>& w0, StabilityTrial& out, const StabilityOptions& options = {});

    // Whether the phase x (components `present`) evaluated as `kind` is locally unstable
    // (see StabilityOptions::spinodalTolerance); if so, `direction` receives the direction
    // of composition in which its Gibbs energy curves downwards most, in mole numbers
    // (full length, largest entry one in magnitude).
    bool locallyUnstable(double t, double p, const std::vector<int>& present, const std::vector<double>& x,
                         PhaseKind kind, std::vector<double>& direction, const StabilityOptions& options = {});

private:
    double evaluate(double t, double p, PhaseKind kind, const std::vector<int>& present, const std::vector<double>& d,
                    bool derivatives, double& z);

    ModelEvaluator model_;
    int n_;
    std::vector<double> big_, w_, lnPhi_, dN_, grad_, hess_, step_, work_, trialBig_, curvature_;
};

}  // namespace engine
