#include "engine/solvers/equilibrium_core.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Both liquids of the split may be tried.
constexpr std::size_t kLiquidsTried = 2;
// A first three-phase step from the last point's slope is taken when it moves the solved
// variable by at most this many times the fixed-point step would (the slope of h is -1
// for a flat image; near zero only where the iteration is ill-conditioned).
constexpr double kSlopeTrust = 10.0;
}  // namespace

EquilibriumCore::EquilibriumCore(std::unique_ptr<ThermoModel> model, const EquilibriumOptions& options)
    : model_(std::move(model)),
      options_(options),
      workspace_(model_->makeWorkspace()),
      saturation_(*model_, workspace_.get(), options_.saturation),
      flash_(*model_, workspace_.get(), options_.flash) {
    const auto n = static_cast<std::size_t>(model_->size());
    w_.assign(n, 0.0);
    xI_.assign(n, 0.0);
    sat_.incipient.assign(n, 0.0);
    if (model_->size() == 2 && model_->singleEquation()) tracer_ = std::make_unique<BinaryEnvelopeTracer>(*model_, workspace_.get(), options_.envelope);
}

void EquilibriumCore::flash(double t, double p, const std::vector<double>& z, FlashResult& out) {
    flash_.solve(t, p, z, out);
}

bool EquilibriumCore::insideTwoPhase(const std::vector<double>& z, const SaturationResult& point, bool bubble) {
    // Separate liquid and vapour models cannot mistake one root for the other; there a
    // vapour close to the liquid is an azeotrope, an ordinary point.
    if (!model_->singleEquation()) return false;
    double widest = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i)
        if (z[i] > 0.0) widest = std::fmax(widest, std::fabs(std::log(point.incipient[i] / z[i])));
    if (!(widest < options_.nearCriticalLnK)) return false;
    flash_.solve(point.t, point.p, z, lle_);
    if (lle_.status != Status::Ok || lle_.phases.size() < 2) return false;
    int liquids = 0;
    for (const auto& phase : lle_.phases) {
        if (phase.amount < options_.splitShare) return false;
        if (phase.kind == PhaseKind::Liquid) ++liquids;
    }
    // Two liquids at a bubble point are the three-phase case, settled by the stability test
    // that follows; near a critical point the flash may name both phases liquids, which
    // only counts as such where the model lets two liquids form.
    return !(bubble && liquids >= 2 && model_->liquidSplitPossible(point.t, z.data()));
}

// Whether liquid a is less dilute than b: its scarcest component present in z is the
// more plentiful.
bool EquilibriumCore::leastDilute(const std::vector<double>& a, const std::vector<double>& b,
                                  const std::vector<double>& z) {
    double ma = 1.0, mb = 1.0;
    for (std::size_t i = 0; i < z.size(); ++i)
        if (z[i] > 0.0) {
            ma = std::fmin(ma, a[i]);
            mb = std::fmin(mb, b[i]);
        }
    return ma >= mb;
}

bool EquilibriumCore::onCachedTieLine(SolvedFor solvedFor, double fixed, const std::vector<double>& z) const {
    if (!cache_.valid || cache_.solvedFor != solvedFor || cache_.fixed != fixed) return false;
    const auto& a = cache_.point.liquid1;
    const auto& b = cache_.point.liquid2;
    std::size_t widest = 0;
    for (std::size_t i = 1; i < z.size(); ++i)
        if (std::fabs(a[i] - b[i]) > std::fabs(a[widest] - b[widest])) widest = i;
    const double span = b[widest] - a[widest];
    if (!(std::fabs(span) > 0.0)) return false;
    const double lambda = (z[widest] - a[widest]) / span;
    if (!(lambda > options_.tieLineMargin && lambda < 1.0 - options_.tieLineMargin)) return false;
    for (std::size_t i = 0; i < z.size(); ++i)
        if (std::fabs(z[i] - (a[i] + lambda * (b[i] - a[i]))) > options_.tieLineTolerance) return false;
    return true;
}

void EquilibriumCore::bubble(SolvedFor solvedFor, double fixed, const std::vector<double>& z, SaturationPoint& out) {
    out.threePhase = false;
    out.liquid1.clear();
    out.liquid2.clear();
    out.incipient.assign(z.size(), 0.0);
    out.incipientKind = PhaseKind::Vapour;
    if (onCachedTieLine(solvedFor, fixed, z)) {
        out = cache_.point;
        return;
    }
    if (warmThreePhase(solvedFor, fixed, z, out)) return;
    out.threePhase = false;
    out.liquid1.clear();
    out.liquid2.clear();
    const bool critical = nearCritical(solvedFor, fixed, z);
    if (critical && !nearPureEnd(z) && fromEnvelope(SaturationKind::Bubble, solvedFor, fixed, z, out)) return;
    saturation_.solve(SaturationKind::Bubble, solvedFor, fixed, z, sat_);
    if (sat_.status == Status::InvalidInput) {
        out.takeOutcome(sat_);
        return;
    }
    if (sat_.status == Status::Ok) {
        settleBubble(solvedFor, fixed, z, out);
        if (out.status == Status::Ok) return;
    }
    if (critical && nearPureEnd(z) && fromEnvelope(SaturationKind::Bubble, solvedFor, fixed, z, out)) return;
    edgeByFlashes(SaturationKind::Bubble, solvedFor, fixed, z, out);
}

void EquilibriumCore::settleBubble(SolvedFor solvedFor, double fixed, const std::vector<double>& z,
                                   SaturationPoint& out) {
    copySaturation(PhaseKind::Vapour, out);
    if (insideTwoPhase(z, sat_, true)) {
        out.set(Reason::AboveCriticalRegion);
        return;
    }
    // The liquid at a bubble point must be stable; inside a liquid-liquid gap the first
    // bubble forms from the two liquids together.
    if (!model_->liquidSplitPossible(sat_.t, z.data())) return;
    if (flash_.liquidStable(sat_.t, sat_.p, z, w_)) return;
    threePhaseBubble(solvedFor, fixed, z, out);
}

void EquilibriumCore::settleDew(SolvedFor solvedFor, double fixed, const std::vector<double>& z) {
    for (int restart = 0; sat_.status == Status::Ok && restart < options_.dewRestarts; ++restart) {
        // A dew point whose vapour is unstable against some other liquid is not the first
        // appearance of liquid: start again from that liquid.
        if (!model_->liquidSplitPossible(sat_.t, z.data())) break;
        if (flash_.vapourStable(sat_.t, sat_.p, z, sat_.incipient, w_)) break;
        const double start = solvedFor == SolvedFor::Temperature ? sat_.t : sat_.p;
        saturation_.solveFrom(SaturationKind::Dew, solvedFor, fixed, z, start, w_, sat_);
    }
    if (sat_.status == Status::Ok && insideTwoPhase(z, sat_, false)) sat_.set(Reason::AboveCriticalRegion);
}

Reason EquilibriumCore::noEdge(SolvedFor solvedFor, double fixed, const std::vector<double>& z) const {
    // With one equation, a bubble or dew point missing at a pressure or temperature above
    // a component's critical one is missing because the two phases merged there.
    if (!model_->singleEquation()) return Reason::NoSaturationPoint;
    for (int i = 0; i < model_->size(); ++i) {
        if (!(z[i] > 0.0)) continue;
        const Component& c = model_->component(i);
        if (solvedFor == SolvedFor::Temperature ? fixed >= options_.criticalRegionPressure * c.pc
                                                : fixed >= options_.criticalRegionTemperature * c.tc)
            return Reason::AboveCriticalRegion;
    }
    return Reason::NoSaturationPoint;
}

void EquilibriumCore::edgeByFlashes(SaturationKind kind, SolvedFor solvedFor, double fixed,
                                    const std::vector<double>& z, SaturationPoint& out) {
    const bool byT = solvedFor == SolvedFor::Temperature;
    const bool bubble = kind == SaturationKind::Bubble;
    // A single component's flash never splits: its saturation solver's word is final.
    if (std::count_if(z.begin(), z.end(), [](double v) { return v > 0.0; }) < 2) {
        out.takeOutcome(sat_);
        return;
    }
    const Reason none = noEdge(solvedFor, fixed, z);
    out.set(none);
    double start = 0.0;
    if (!saturation_.estimate(kind, solvedFor, fixed, z, start)) return;
    double lowest = options_.lowestPressure, highest = options_.highestPressure;
    if (byT) model_->temperatureLimits(z.data(), lowest, highest);
    const double uLow = std::log(lowest), uHigh = std::log(highest);
    // Whether the equilibrium at ln s lies on the vapour side of the edge: it holds a
    // vapour (bubble), or nothing but vapour (dew). The flash lands in `into`.
    bool failed = false;
    auto vapourSide = [&](double u, FlashResult& into) {
        const double s = std::exp(u);
        flash_.solve(byT ? s : fixed, byT ? fixed : s, z, into);
        if (into.status != Status::Ok) {
            failed = true;
            return false;
        }
        bool vapour = false, liquid = false;
        for (const auto& ph : into.phases) (ph.kind == PhaseKind::Vapour ? vapour : liquid) = true;
        return bubble ? vapour : !liquid;
    };
    // Vapour lies towards higher T and lower P.
    const double towardsVapour = byT ? 1.0 : -1.0;
    double u = std::clamp(std::log(start), uLow, uHigh);
    FlashResult* here = &edgeA_;
    FlashResult* there = &edgeB_;
    const bool startSide = vapourSide(u, *here);
    if (failed) {
        out.set(Reason::IterationLimit);
        return;
    }
    const double away = startSide ? -towardsVapour : towardsVapour;
    double step = byT ? options_.edgeStepLnT : options_.edgeStepLnP;
    double uOther = u;
    bool found = false;
    for (int k = 0; k < options_.edgeSteps && !found; ++k, step *= 2.0) {
        uOther = std::clamp(u + away * step, uLow, uHigh);
        if (uOther == u) return;  // the model's range ends before the edge
        const bool side = vapourSide(uOther, *there);
        if (failed) {
            out.set(Reason::IterationLimit);
            return;
        }
        if (side != startSide) found = true;
        else {
            u = uOther;
            std::swap(here, there);
        }
    }
    if (!found) return;
    // Bisection in ln s; vapourU/liquidU and their flashes bracket the edge.
    double vapourU = startSide ? u : uOther, liquidU = startSide ? uOther : u;
    FlashResult* onVapour = startSide ? here : there;
    FlashResult* onLiquid = startSide ? there : here;
    FlashResult* spare = &edgeC_;
    while (std::fabs(vapourU - liquidU) > options_.edgeBracket) {
        const double mid = 0.5 * (vapourU + liquidU);
        const bool side = vapourSide(mid, *spare);
        if (failed) {
            out.set(Reason::IterationLimit);
            return;
        }
        if (side) {
            vapourU = mid;
            std::swap(onVapour, spare);
        } else {
            liquidU = mid;
            std::swap(onLiquid, spare);
        }
    }
    int liquids = 0;
    const FlashPhase* vapour = nullptr;
    const FlashPhase* largestLiquid = nullptr;
    for (const auto& ph : onVapour->phases)
        if (ph.kind == PhaseKind::Vapour) vapour = &ph;
    for (const auto& ph : onLiquid->phases)
        if (ph.kind == PhaseKind::Liquid) {
            ++liquids;
            if (!largestLiquid || ph.amount > largestLiquid->amount) largestLiquid = &ph;
        }
    out.set(Reason::IterationLimit);
    if (bubble) {
        if (!vapour) return;
        if (liquids >= 2) {
            // Two liquids just below the edge: the three-phase bubble point.
            out.t = byT ? std::exp(liquidU) : fixed;
            out.p = byT ? fixed : std::exp(liquidU);
            threePhaseBubble(solvedFor, fixed, z, out);
            return;
        }
        saturation_.solveFrom(kind, solvedFor, fixed, z, std::exp(vapourU), vapour->x, sat_);
        if (sat_.status == Status::Ok) settleBubble(solvedFor, fixed, z, out);
        return;
    }
    if (!largestLiquid) return;
    saturation_.solveFrom(kind, solvedFor, fixed, z, std::exp(liquidU), largestLiquid->x, sat_);
    settleDew(solvedFor, fixed, z);
    copySaturation(PhaseKind::Liquid, out);
}

void EquilibriumCore::copySaturation(PhaseKind incipient, SaturationPoint& out) const {
    out.incipientKind = incipient;
    out.takeOutcome(sat_);
    out.iterations = sat_.iterations;
    out.t = sat_.t;
    out.p = sat_.p;
    out.incipient = sat_.incipient;
    out.threePhase = false;
    out.liquid1.clear();
    out.liquid2.clear();
}

bool EquilibriumCore::warmThreePhase(SolvedFor solvedFor, double fixed, const std::vector<double>& z,
                                     SaturationPoint& out) {
    // A binary's three-phase points all lie on one tie line (onCachedTieLine).
    if (model_->size() < 3 || !cache_.valid || cache_.solvedFor != solvedFor || cache_.fixed != fixed) return false;
    const std::vector<double>& a = cache_.point.liquid1;
    const std::vector<double>& b = cache_.point.liquid2;
    double moved = 0.0, num = 0.0, den = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) {
        if ((z[i] > 0.0) != (cache_.z[i] > 0.0)) return false;
        moved += std::fabs(z[i] - cache_.z[i]);
        num += (z[i] - a[i]) * (b[i] - a[i]);
        den += (b[i] - a[i]) * (b[i] - a[i]);
    }
    if (!(moved <= options_.warmThreePhaseDistance) || !(den > 0.0)) return false;
    // The last split, in the shares that place the feed nearest to its tie line.
    const double lambda = num / den;
    if (!(lambda > options_.warmThreePhaseMargin && lambda < 1.0 - options_.warmThreePhaseMargin)) return false;
    lle_.phases.resize(2);
    for (std::size_t k = 0; k < 2; ++k) {
        FlashPhase& ph = lle_.phases[k];
        ph.kind = ph.evaluation = PhaseKind::Liquid;
        ph.x = k == 0 ? a : b;
        ph.amount = k == 0 ? 1.0 - lambda : lambda;
    }
    out.t = cache_.point.t;
    out.p = cache_.point.p;
    threePhaseBubble(solvedFor, fixed, z, out, true);
    if (out.status != Status::Ok || !out.threePhase) return false;
    // The feed well inside the new tie line (near an end the point may be homogeneous,
    // which only the ordinary route decides).
    num = den = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) {
        num += (z[i] - out.liquid1[i]) * (out.liquid2[i] - out.liquid1[i]);
        den += (out.liquid2[i] - out.liquid1[i]) * (out.liquid2[i] - out.liquid1[i]);
    }
    const double share = num / den;
    return share > options_.warmThreePhaseMargin && share < 1.0 - options_.warmThreePhaseMargin;
}

void EquilibriumCore::threePhaseBubble(SolvedFor solvedFor, double fixed, const std::vector<double>& z,
                                       SaturationPoint& out, bool warm) {
    const bool byT = solvedFor == SolvedFor::Temperature;
    // h(s) = (bubble point of one liquid of the split at s) - s, by secant steps; s is T
    // or ln P. Warm, lle_ holds the last point's liquids, carried over to this feed.
    bool haveSplit = warm;
    std::size_t attempt = 0;
    int first = -1;  // the liquid tried first: the less dilute one of the first split
    auto image = [&](double s, double& result) {
        const double t = byT ? s : fixed;
        const double p = byT ? fixed : std::exp(s);
        // Each step moves T or P a little: carry the last split over, and analyse
        // stability afresh only when that fails.
        if (!haveSplit || !flash_.resplit(t, p, z, lle_)) flash_.solve(t, p, z, lle_, false);
        haveSplit = lle_.status == Status::Ok && lle_.phases.size() == 2;
        if (!haveSplit) return false;
        if (first < 0) first = leastDilute(lle_.phases[0].x, lle_.phases[1].x, z) ? 0 : 1;
        xI_ = lle_.phases[(static_cast<std::size_t>(first) + attempt) % 2].x;
        saturation_.solve(SaturationKind::Bubble, solvedFor, fixed, xI_, sat_);
        if (sat_.status != Status::Ok) return false;
        result = byT ? sat_.t : std::log(sat_.p);
        return true;
    };
    const double start = byT ? out.t : std::log(out.p);
    double s0 = start;
    double g0 = 0.0;
    // A liquid only just unstable at its own bubble point, whose split the flash cannot
    // resolve (a gap closing at a critical point), keeps its ordinary bubble point. But a
    // liquid that splits off a real share of vapour at its "bubble point" is not at one:
    // near the critical region Newton can settle on the liquid and vapour roots of almost
    // the same composition, inside the two-phase region.
    if (!image(s0, g0)) {
        if (warm) {
            out.set(Reason::IterationLimit);
            return;
        }
        flash_.solve(out.t, out.p, z, lle_);
        if (lle_.status != Status::Ok) {
            out.takeOutcome(lle_);
        } else if (lle_.phases.size() >= 2) {
            for (const auto& phase : lle_.phases)
                if (phase.amount < options_.splitShare) return;
            out.set(Reason::AboveCriticalRegion);
        }
        return;
    }
    out.set(Reason::IterationLimit);
    // At the answer the liquids have equal fugacities, so either one's bubble point is it;
    // but a nearly pure liquid (water holding 1e-10 n-hexane, in an equation of state) can
    // have another bubble point of its own near the pure one, on which the iteration
    // settles. So the less dilute liquid goes first, and the other is tried when it does
    // not lead to the answer.
    for (; attempt < kLiquidsTried; ++attempt) {
        if (attempt > 0) {
            s0 = start;
            haveSplit = false;
            if (!image(s0, g0)) return;
        }
        if (settleThreePhase(solvedFor, fixed, image, s0, g0, warm && attempt == 0 ? cache_.slope : NAN, out)) {
            cache_.z = z;
            return;
        }
    }
}

template <class Image>
bool EquilibriumCore::settleThreePhase(SolvedFor solvedFor, double fixed, Image& image, double s0, double g0,
                                       double slope, SaturationPoint& out) {
    double h0 = g0 - s0;
    // The first step is the fixed-point one, or from the slope of h at the last point
    // (warm, along a curve, the slope barely changes, so it is nearly Newton's step).
    double s1 = g0, g1 = 0.0;
    if (std::isfinite(slope) && slope != 0.0) {
        const double predicted = s0 - h0 / slope;
        if (std::isfinite(predicted) && std::fabs(predicted - s0) <= kSlopeTrust * std::fabs(h0)) s1 = predicted;
    }
    for (int it = 0; it < options_.threePhaseIterations; ++it) {
        // A step that leaves the gap is halved back towards the last point inside it.
        int halvings = 0;
        while (!image(s1, g1)) {
            if (++halvings > options_.threePhaseHalvings) return false;
            s1 = 0.5 * (s0 + s1);
        }
        const double h1 = g1 - s1;
        if (std::fabs(h1) < options_.threePhaseTolerance) {
            out.succeed();
            out.threePhase = true;
            out.t = sat_.t;
            out.p = sat_.p;
            out.incipient = sat_.incipient;
            out.liquid1 = lle_.phases[0].x;
            out.liquid2 = lle_.phases[1].x;
            cache_.valid = true;
            cache_.solvedFor = solvedFor;
            cache_.fixed = fixed;
            cache_.point = out;
            cache_.slope = h1 != h0 ? (h1 - h0) / (s1 - s0) : NAN;
            return true;
        }
        double next = g1;
        if (h1 != h0) next = s1 - h1 * (s1 - s0) / (h1 - h0);
        if (!std::isfinite(next)) next = g1;
        s0 = s1;
        h0 = h1;
        s1 = next;
    }
    return false;
}

bool EquilibriumCore::nearCritical(SolvedFor solvedFor, double fixed, const std::vector<double>& z) const {
    if (!tracer_ || !(z[0] > 0.0 && z[1] > 0.0)) return false;
    const Component& a = model_->component(0);
    const Component& b = model_->component(1);
    if (solvedFor == SolvedFor::Temperature) return fixed >= options_.criticalRegionPressure * std::min(a.pc, b.pc);
    return fixed >= options_.criticalRegionTemperature * std::min(a.tc, b.tc);
}

void EquilibriumCore::envelopeAt(SolvedFor solvedFor, double fixed) {
    if (envelopeValid_ && envelope_.solvedFor == solvedFor && envelope_.fixed == fixed) return;
    tracer_->trace(solvedFor, fixed, envelope_);
    envelopeValid_ = true;
}

void EquilibriumCore::criticalPoint(const std::vector<double>& z, CriticalPointResult& out) {
    if (!critical_) critical_ = std::make_unique<CriticalPointSolver>(*model_, workspace_.get(), options_.critical);
    critical_->solve(z, out);
}

Status EquilibriumCore::binaryCriticalPoints(SolvedFor solvedFor, double fixed, std::vector<BinaryCriticalPoint>& out) {
    out.clear();
    if (!tracer_) return Status::NoSolution;
    envelopeAt(solvedFor, fixed);
    out = envelope_.critical;
    if (envelope_.status == Status::NotConverged) return envelope_.status;
    return out.empty() ? Status::NoSolution : Status::Ok;
}

bool EquilibriumCore::nearPureEnd(const std::vector<double>& z) const { return std::min(z[0], z[1]) < options_.envelopeEnd; }

bool EquilibriumCore::fromEnvelope(SaturationKind kind, SolvedFor solvedFor, double fixed,
                                   const std::vector<double>& z, SaturationPoint& out) {
    envelopeAt(solvedFor, fixed);
    if (envelope_.status == Status::NotConverged) return false;
    tracer_->crossings(envelope_, z[0], crossings_);
    out.threePhase = false;
    out.liquid1.clear();
    out.liquid2.clear();
    if (crossings_.empty()) {
        // No tie line passes this composition: it has no two-phase state here.
        out.set(Reason::AboveCriticalRegion);
        return true;
    }
    // The liquid side of the two-phase range lies at the lower temperature or the higher
    // pressure; crossings are ordered by T or P.
    const bool bubble = kind == SaturationKind::Bubble;
    const bool lowEnd = bubble == (solvedFor == SolvedFor::Temperature);
    const EnvelopeCrossing* c = nullptr;
    if (crossings_.size() >= 2) {
        c = lowEnd ? &crossings_.front() : &crossings_.back();
    } else if (crossings_.front().kind == kind) {
        c = &crossings_.front();
    } else {
        out.set(Reason::AboveCriticalRegion);
        return true;
    }
    const EnvelopePoint& pt = c->point;
    const bool incipientVapour = c->kind == SaturationKind::Bubble;
    out.t = solvedFor == SolvedFor::Temperature ? pt.s : fixed;
    out.p = solvedFor == SolvedFor::Temperature ? fixed : pt.s;
    out.incipientKind = incipientVapour ? PhaseKind::Vapour : PhaseKind::Liquid;
    const double other = incipientVapour ? pt.y : pt.x;
    out.incipient.assign(2, 0.0);
    out.incipient[0] = other;
    out.incipient[1] = 1.0 - other;
    out.succeed();
    // The feed's phase must be stable there; where two liquids can form, the ordinary
    // route settles the point.
    if (model_->liquidSplitPossible(out.t, z.data())) {
        const bool stable = incipientVapour ? flash_.liquidStable(out.t, out.p, z, w_)
                                            : flash_.vapourStable(out.t, out.p, z, out.incipient, w_);
        if (!stable) return false;
    }
    return true;
}

void EquilibriumCore::dew(SolvedFor solvedFor, double fixed, const std::vector<double>& z, SaturationPoint& out) {
    out.incipient.assign(z.size(), 0.0);
    const bool critical = nearCritical(solvedFor, fixed, z);
    if (critical && !nearPureEnd(z) && fromEnvelope(SaturationKind::Dew, solvedFor, fixed, z, out)) return;
    saturation_.solve(SaturationKind::Dew, solvedFor, fixed, z, sat_);
    if (sat_.status == Status::Ok) settleDew(solvedFor, fixed, z);
    copySaturation(PhaseKind::Liquid, out);
    if (out.status == Status::Ok || out.status == Status::InvalidInput) return;
    if (critical && nearPureEnd(z) && fromEnvelope(SaturationKind::Dew, solvedFor, fixed, z, out)) return;
    edgeByFlashes(SaturationKind::Dew, solvedFor, fixed, z, out);
}

}  // namespace engine
