#pragma once
// TP flash and bubble and dew points on one model whose components are all present:
// bubble and dew points that respect liquid-liquid splits (a bubble point inside a
// liquid-liquid gap is the three-phase one; a dew point is the one whose vapour is
// stable). Equilibrium runs one of these per set of components present.
#include <memory>
#include <vector>

#include "engine/models/thermo_model.hpp"
#include "engine/solvers/binary_envelope.hpp"
#include "engine/solvers/critical_point.hpp"
#include "engine/solvers/saturation.hpp"
#include "engine/solvers/tp_flash.hpp"

namespace engine {

struct SaturationPoint : Outcome {  // the result of a bubble or dew point
    double t = 0, p = 0;  // K, Pa
    // The incipient phase: vapour at a bubble point, liquid at a dew point.
    std::vector<double> incipient;
    // Its kind. Near a mixture critical point a composition can have two bubble points
    // and no dew point (or two dew points and no bubble point); asked for its bubble and
    // dew points it gets the boundaries of its two-phase range, on the liquid side (lower
    // T, higher P) and on the vapour side, and this says what each one is.
    PhaseKind incipientKind = PhaseKind::Vapour;
    // At a three-phase bubble point: the two liquids in equilibrium with the vapour,
    // in liquid order; empty otherwise.
    std::vector<double> liquid1, liquid2;
    bool threePhase = false;
};

struct EquilibriumOptions {
    SaturationOptions saturation;
    FlashOptions flash;
    EnvelopeOptions envelope;
    CriticalPointOptions critical;
    // The three-phase bubble point's outer iteration: the solved variable (T or ln P) to
    // threePhaseTolerance in at most threePhaseIterations liquid-liquid flashes, a step
    // that leaves the gap halved at most threePhaseHalvings times.
    double threePhaseTolerance = 1e-10;
    int threePhaseIterations = 40;
    int threePhaseHalvings = 20;
    // Restarts of a dew point whose vapour turned out unstable against a liquid.
    int dewRestarts = 3;
    // A composition on the last three-phase tie line (within tieLineTolerance, and
    // tieLineMargin away from either liquid) has the same three-phase bubble point.
    double tieLineTolerance = 1e-12;
    double tieLineMargin = 1e-9;
    // A feed of three or more components within warmThreePhaseDistance (sum of |dz|) of
    // the last three-phase bubble point's starts from it (a residue curve's or a
    // diagram's next point); used when the feed lies between the liquids, more than
    // warmThreePhaseMargin of the way from either, before and after.
    double warmThreePhaseDistance = 0.05;
    double warmThreePhaseMargin = 1e-3;
    // At a saturation point the incipient phase's share of the feed is zero; a flash that
    // gives every phase more than splitShare shows the point is inside the two-phase region.
    double splitShare = 1e-6;
    // With one equation, an incipient phase within nearCriticalLnK of the feed (largest
    // |ln K|) is near a critical point, where Newton can settle on a pair of roots inside
    // the two-phase region; such a point is checked by a flash before it is reported.
    double nearCriticalLnK = 0.1;
    // The edge of the vapour region searched by flashes: first steps in ln T and ln P,
    // doubled up to edgeSteps times, then bisection to edgeBracket in ln T or ln P; a
    // pressure between lowestPressure and highestPressure (Pa).
    double edgeStepLnT = 0.02;
    double edgeStepLnP = 0.2;
    int edgeSteps = 12;
    double edgeBracket = 1e-7;
    double lowestPressure = 1e-2;
    double highestPressure = 1e9;
    // A binary of one equation is in its critical region, where its saturation points
    // come from its envelope, above criticalRegionPressure times the lower critical
    // pressure of its components (at a fixed pressure) or criticalRegionTemperature times
    // the lower critical temperature; within envelopeEnd of a pure end the ordinary route
    // goes first (Newton from the pure component's own point is surer there).
    double criticalRegionPressure = 0.5;
    double criticalRegionTemperature = 0.8;
    double envelopeEnd = 1e-4;
};

class EquilibriumCore {
public:
    // Takes over the model.
    explicit EquilibriumCore(std::unique_ptr<ThermoModel> model, const EquilibriumOptions& options = {});

    const ThermoModel& model() const { return *model_; }
    int size() const { return model_->size(); }

    // z: a normalised mixture (isMixture). T in K, P in Pa.
    void flash(double t, double p, const std::vector<double>& z, FlashResult& out);
    void bubble(SolvedFor solvedFor, double fixed, const std::vector<double>& z, SaturationPoint& out);
    void dew(SolvedFor solvedFor, double fixed, const std::vector<double>& z, SaturationPoint& out);
    // The vapour-liquid critical point of the mixture z.
    void criticalPoint(const std::vector<double>& z, CriticalPointResult& out);
    // A binary of one equation: its mixture critical points at a fixed pressure (T-x-y)
    // or temperature (P-x-y), where the bubble and dew curves join; x is the first
    // component's fraction. NoSolution for another model or size.
    Status binaryCriticalPoints(SolvedFor solvedFor, double fixed, std::vector<BinaryCriticalPoint>& out);

private:
    // Whether a converged bubble or dew point of z whose incipient phase is close to z lies
    // in fact inside the vapour-liquid region (a TP flash there splits off a real share).
    bool insideTwoPhase(const std::vector<double>& z, const SaturationResult& point, bool bubble);
    // From a converged homogeneous bubble point in sat_: the checks that make it the
    // bubble point (not inside the two-phase region, a stable liquid, or else the
    // three-phase bubble point), with the answer in `out`.
    void settleBubble(SolvedFor solvedFor, double fixed, const std::vector<double>& z, SaturationPoint& out);
    // The same for a dew point, in place in sat_: restarts from a liquid that the vapour
    // is unstable against, and the near-critical check.
    void settleDew(SolvedFor solvedFor, double fixed, const std::vector<double>& z);
    // sat_ into `out` as a single-liquid saturation point whose incipient phase is `incipient`.
    void copySaturation(PhaseKind incipient, SaturationPoint& out) const;
    // The saturation point as the edge of the region where the equilibrium holds a vapour
    // (bubble) or only vapour (dew), bracketed and bisected by TP flashes from the
    // ideal-mixture estimate, then polished by Newton from the incipient phase the flash
    // found. For points whose Newton iteration from that estimate goes astray: a dew point
    // whose first liquid is one nearly pure component, a bubble point inside a
    // liquid-liquid gap.
    void edgeByFlashes(SaturationKind kind, SolvedFor solvedFor, double fixed, const std::vector<double>& z,
                       SaturationPoint& out);
    // A binary of one equation near its critical region: the saturation points are the
    // crossings of its traced envelope (see SaturationPoint::incipientKind). False when
    // the envelope does not decide the point (then the ordinary route does).
    bool nearCritical(SolvedFor solvedFor, double fixed, const std::vector<double>& z) const;
    bool nearPureEnd(const std::vector<double>& z) const;
    // Why no saturation point exists where the edge search found none.
    Reason noEdge(SolvedFor solvedFor, double fixed, const std::vector<double>& z) const;
    bool fromEnvelope(SaturationKind kind, SolvedFor solvedFor, double fixed, const std::vector<double>& z,
                      SaturationPoint& out);
    // `warm`: from the last three-phase point's liquids, seeded in lle_ (warmThreePhase).
    void threePhaseBubble(SolvedFor solvedFor, double fixed, const std::vector<double>& z, SaturationPoint& out,
                          bool warm = false);
    // The three-phase bubble point of a feed of three or more components near the last
    // one's, started from that point's temperature and liquids (the stability analysis
    // and the homogeneous bubble point before it skipped). True with the point in `out`
    // when it converged with the feed well inside the tie line; otherwise the ordinary
    // route decides.
    bool warmThreePhase(SolvedFor solvedFor, double fixed, const std::vector<double>& z, SaturationPoint& out);
    // Whether liquid a is less dilute than b: its scarcest component present in z is the
    // more plentiful.
    static bool leastDilute(const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& z);
    // The secant iteration of threePhaseBubble from s0 and its image g0; true, with `out`
    // filled in, when it reaches the three-phase point. `slope`: dh/ds at the last
    // three-phase point when starting warm from it, else NaN.
    template <class Image>
    bool settleThreePhase(SolvedFor solvedFor, double fixed, Image& image, double s0, double g0, double slope,
                          SaturationPoint& out);

    // Whether z lies between the two liquids of the last three-phase bubble point found at
    // the same fixed temperature or pressure; every such composition shares it.
    bool onCachedTieLine(SolvedFor solvedFor, double fixed, const std::vector<double>& z) const;

    struct ThreePhaseCache {
        bool valid = false;
        SolvedFor solvedFor = SolvedFor::Temperature;
        double fixed = 0;
        SaturationPoint point;
        std::vector<double> z;  // the feed it was found for
        double slope = 0;       // the secant's last slope of h there
    };

    std::unique_ptr<ThermoModel> model_;
    EquilibriumOptions options_;
    // The one workspace every solver of this core evaluates the model in (they run one at
    // a time, and share the caches of the last temperature).
    std::unique_ptr<ModelWorkspace> workspace_;
    SaturationSolver saturation_;
    TpFlash flash_;
    SaturationResult sat_;
    FlashResult lle_;
    FlashResult edgeA_, edgeB_, edgeC_;  // flashes on either side of an edge, and a spare
    std::vector<double> w_, xI_;
    ThreePhaseCache cache_;
    // The envelope of a binary of one equation at the last fixed T or P it was needed at.
    std::unique_ptr<BinaryEnvelopeTracer> tracer_;
    BinaryEnvelope envelope_;
    bool envelopeValid_ = false;
    std::vector<EnvelopeCrossing> crossings_;
    std::unique_ptr<CriticalPointSolver> critical_;
    // The envelope at the given fixed T or P, traced unless it already is.
    void envelopeAt(SolvedFor solvedFor, double fixed);
};

}  // namespace engine
