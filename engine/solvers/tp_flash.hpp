#pragma once
// Isothermal flash: stability analysis of the feed with several trial phases, the split
// into up to three phases (one vapour, two liquids), a stability test of the result that
// may add the third phase, and removal of phases that vanish.
#include <vector>

#include "engine/models/model_evaluator.hpp"
#include "engine/models/thermo_model.hpp"
#include "engine/solvers/phase_split.hpp"
#include "engine/solvers/stability.hpp"
#include "engine/solvers/status.hpp"

namespace engine {

struct FlashPhase {
    PhaseKind kind = PhaseKind::Liquid;  // vapour or liquid
    // The kind to evaluate the model in to reproduce this phase: `kind` for activity
    // models, Stable for a single equation (see PhaseKind).
    PhaseKind evaluation = PhaseKind::Liquid;
    double amount = 0;      // mole fraction of the feed in this phase
    std::vector<double> x;  // mole fractions
};

struct FlashResult : Outcome {
    // Ordered: the vapour first if present, then the liquids by liquidOrder(). Empty
    // unless the flash succeeded.
    std::vector<FlashPhase> phases;
};

struct FlashOptions {
    StabilityOptions stability;  // the trial minimisations (the verdict fields are set per test)
    SplitOptions split;          // the splits
    // Share of the other components in a liquid trial rich in one component.
    double traceShare = 1e-3;
    // Passes of split, stability test of the split and a phase added or dropped.
    int maxPasses = 8;
    // Share of the feed given to the trial phase at the start of a split: small, so that
    // the first substitution round sees the feed's own fugacities.
    double trialShare = 1e-3;
    // A split that Newton lost is tried again by substitution alone, handing over to
    // Newton only this close to the answer.
    double patientNewtonSwitch = 1e-8;
    // Resolution of a Gibbs energy (G/RT per mole of feed, relative to it where it is
    // larger than one): a split is accepted when its G is not above the feed's by more.
    // A split off a phase of 1e-8 of the feed gains far less than that.
    double gibbsRoundOff = 1e-13;
    // Largest share of the feed given to a phase that a stability test of a split has
    // found; one found by a small tangent-plane distance starts with a share of that size
    // (its equilibrium share is of that order, and a larger start distorts the others).
    double newPhaseShare = 0.1;
    // Two phases of one kind whose compositions differ less than this are one phase.
    double samePhase = 1e-6;
    // Two liquids of a converged split (of a model with a liquid of its own) whose
    // compositions differ less than this (sum of |dx|) are reported as one liquid, the
    // feed. Only a split near a critical solution point
    // is that narrow (ethanol - n-heptane within about 1e-4 K of its upper critical
    // solution temperature), where its Gibbs energy lies within 1e-13 RT per mole of the
    // feed's, beyond what double precision resolves; a split there that cannot be settled
    // and whose trial lies this close to the feed is reported as the feed too.
    double criticalResolution = 1e-3;
};

// The deterministic order of two liquids: the first is the one richer in the component
// whose mole fractions in the two liquids differ most. Where several differ by as much
// (within kLiquidOrderTolerance; in a binary, or on a side of a ternary where the third
// component is absent from both, the two components always do), the one with the larger
// fraction in the two liquids together decides (for water and the organic liquids of
// the data, water: the aqueous liquid comes first), then the earliest in package order.
// The order depends on the two compositions alone, not on the order of the package's
// components. No rule of two compositions alone can stay with one liquid along every
// series of tie lines (on a side of a ternary the third component, which later decides,
// is absent), so a caller that follows tie lines keeps its own continuity. True when `a`
// comes first; true for liquids that differ nowhere by more than the tolerance.
inline constexpr double kLiquidOrderTolerance = 1e-6;
bool liquidFirst(const std::vector<double>& a, const std::vector<double>& b);

class TpFlash {
public:
    // The model must outlive the flash; evaluated in `workspace` when one is lent, else in
    // its own, which the flash's stability analysis and split share.
    explicit TpFlash(const ThermoModel& model, ModelWorkspace* workspace = nullptr, const FlashOptions& options = {});

    // T in K, P in Pa; z a normalised mixture (isMixture). Allocates nothing once the
    // result's vectors have reached their size.
    // Without `allowVapour` only liquids are considered (a liquid-liquid split).
    void solve(double t, double p, const std::vector<double>& z, FlashResult& out, bool allowVapour = true);

    // The split of `io`'s phases carried to a nearby state (T, P or z changed a little)
    // without a new stability analysis; io receives the result. False, with io
    // unspecified, when the split does not survive (a phase vanishes or they merge).
    bool resplit(double t, double p, const std::vector<double>& z, FlashResult& io);

    // Stability of a single liquid of composition x against other liquids (the liquid at a
    // bubble point must pass it). Returns false and the trial composition in `w` when a
    // second liquid lowers the Gibbs energy.
    // Only the verdict is computed, `w` is a rough estimate.
    bool liquidStable(double t, double p, const std::vector<double>& x, std::vector<double>& w);
    // Stability of a vapour of composition y against liquids (the vapour at a dew point,
    // whose incipient liquid `known` is a stationary point not to be found again).
    bool vapourStable(double t, double p, const std::vector<double>& y, const std::vector<double>& known,
                      std::vector<double>& w);

private:
    // Runs the trials on a phase whose ln x + ln phi is in d_; returns the most negative
    // tm below the instability threshold, or nullptr.
    // `options` defaults to the flash's own stability options. With `spinodalTest`, a phase
    // the trials find stable is tested for local stability too, where liquid trials are
    // asked for (StabilityOptions::spinodalTolerance).
    const StabilityTrial* testPhase(double t, double p, const std::vector<double>& x, PhaseKind kind, double zc,
                                    bool vapourTrial, bool liquidTrials, const StabilityOptions* options = nullptr,
                                    bool spinodalTest = true);
    void presentOf(const std::vector<double>& z);
    void singlePhase(double t, double p, const std::vector<double>& z, PhaseKind kind, double zc, FlashResult& out);
    // Vapour or liquid of a phase evaluated as `kind` with compressibility factor zc.
    PhaseKind named(double t, double p, const std::vector<double>& x, PhaseKind kind, double zc) const;
    // A phase of the same kind and composition as phase `a` (both returned), or -1.
    int samePhase(int count, int& a) const;
    bool finish(double t, double p, const std::vector<double>& z, int count, FlashResult& out);
    // The split that starts from the feed (as `ref`) and the trial w (as wKind), or from
    // `partner` (as `ref`) and w where one is given: passes of
    // split, stability test of the split and a phase added or dropped. Ok with `count`
    // phases in phases_ (one when the trial's phase was lost), or why it failed.
    Status splitFromTrial(double t, double p, const std::vector<double>& z, PhaseKind ref,
                          const std::vector<double>& w, PhaseKind wKind, bool allowVapour, bool lle,
                          const SplitOptions& options, int& count, int& iterations,
                          const std::vector<double>* partner = nullptr);
    // The sum of |a_i - b_i| over the present components.
    double separation(const std::vector<double>& a, const std::vector<double>& b) const;
    // Whether a phase of the `count` in phases_ is locally unstable (inside its spinodal).
    bool phaseInsideSpinodal(double t, double p, int count);
    // The share theta of b in the split of z into a and b (z = a + theta (b - a) along the
    // component in which they differ most); negative when they do not differ.
    double leverShare(const std::vector<double>& z, const std::vector<double>& a, const std::vector<double>& b) const;
    // The `count` phases in phases_, as many as there are components, replaced by the
    // split of the trial w with one of them where that has the lower Gibbs energy; false
    // when none has.
    bool replaceByTrial(double t, double p, const std::vector<double>& z, const std::vector<double>& w,
                        PhaseKind wKind, int count, const SplitOptions& options, int& iterations);

    ModelEvaluator model_;
    FlashOptions options_;
    int n_;
    bool single_;  // the model is one equation for all phases: phases are evaluated Stable
    StabilityAnalysis stability_;
    PhaseSplit split_;
    std::vector<int> present_;
    // trialW_: the feed's trial that starts a split; thirdW_: a trial found by the
    // stability test of a split (both kept apart from the trials' scratch).
    // spinodal_: the direction of downward curvature of a locally unstable phase.
    std::vector<double> d_, lnPhi_, w0_, trialW_, thirdW_, spinodal_;
    StabilityTrial trials_[2];
    // The trials either side of a locally unstable phase, and whether both found a minimum.
    StabilityTrial spinodalTrials_[2];
    bool spinodalPair_ = false;
    SplitPhase phases_[kMaxPhases];
    SplitPhase backup_[kMaxPhases];
    SplitPhase candidate_[kMaxPhases];
};

}  // namespace engine
