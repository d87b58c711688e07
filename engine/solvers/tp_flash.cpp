#include "engine/solvers/tp_flash.hpp"

#include <algorithm>
#include <cmath>

namespace engine {


bool liquidFirst(const std::vector<double>& a, const std::vector<double>& b) {
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs(a[i] - b[i]));
    if (largest <= kLiquidOrderTolerance) return true;
    std::size_t decisive = a.size();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i] - b[i]) < largest - kLiquidOrderTolerance) continue;
        if (decisive == a.size() || a[i] + b[i] > a[decisive] + b[decisive]) decisive = i;
    }
    return a[decisive] > b[decisive];
}

TpFlash::TpFlash(const ThermoModel& model, ModelWorkspace* workspace, const FlashOptions& options)
    : model_(model, workspace),
      options_(options),
      n_(model.size()),
      single_(model.singleEquation()),
      stability_(model, &model_.workspace()),
      split_(model, &model_.workspace()) {
    const auto n = static_cast<std::size_t>(n_);
    present_.reserve(n);
    d_.assign(n, 0.0);
    lnPhi_.assign(n, 0.0);
    w0_.assign(n, 0.0);
    trialW_.assign(n, 0.0);
    thirdW_.assign(n, 0.0);
    spinodal_.assign(n, 0.0);
    for (auto& t : trials_) t.w.assign(n, 0.0);
    for (auto& t : spinodalTrials_) t.w.assign(n, 0.0);
    for (auto& ph : phases_) ph.n.assign(n, 0.0);
    for (auto& ph : backup_) ph.n.assign(n, 0.0);
    for (auto& ph : candidate_) ph.n.assign(n, 0.0);
}

void TpFlash::presentOf(const std::vector<double>& z) {
    present_.clear();
    for (int i = 0; i < n_; ++i)
        if (z[i] > 0.0) present_.push_back(i);
}

PhaseKind TpFlash::named(double t, double p, const std::vector<double>& x, PhaseKind kind, double zc) const {
    return kind == PhaseKind::Stable ? model_.identify(t, p, x.data(), zc) : kind;
}

void TpFlash::singlePhase(double t, double p, const std::vector<double>& z, PhaseKind kind, double zc,
                          FlashResult& out) {
    out.phases.resize(1);
    out.phases[0].kind = named(t, p, z, kind, zc);
    out.phases[0].evaluation = kind;
    out.phases[0].amount = 1.0;
    out.phases[0].x = z;
    out.succeed();
}

const StabilityTrial* TpFlash::testPhase(double t, double p, const std::vector<double>& x, PhaseKind kind, double zc,
                                         bool vapourTrial, bool liquidTrials, const StabilityOptions* given,
                                         bool spinodalTest) {
    const StabilityOptions& options = given ? *given : options_.stability;
    const StabilityTrial* best = nullptr;
    spinodalPair_ = false;
    int slot = 0;
    auto run = [&](PhaseKind trialKind) {
        StabilityTrial& tr = trials_[slot];
        stability_.minimise(t, p, present_, d_, x, kind, zc, trialKind, w0_, tr, options);
        if (!tr.trivial && tr.tm < -options.unstableTm && (!best || tr.tm < best->tm)) {
            best = &tr;
            slot = 1 - slot;  // keep the best, overwrite the other next time
        }
    };
    double dk = 0.0;
    // A single equation tries its vapour and its liquid root from the ideal-mixture K
    // values: evaluated in the stable root, a trial whose K are all on one side of one
    // starts near the tested phase's own composition, takes its root and runs back onto
    // it. Component-rich trials use the stable root. An activity model tries the vapour
    // model and the liquid model.
    const bool stable = kind == PhaseKind::Stable;
    auto idealTrial = [&](double sign, PhaseKind trialKind) {
        std::fill(w0_.begin(), w0_.end(), 0.0);
        for (int i : present_) w0_[i] = x[i] * std::exp(sign * model_.lnKEstimate(i, t, p, dk));
        run(trialKind);
    };
    if (stable && vapourTrial) {
        idealTrial(1.0, PhaseKind::Vapour);
        if (best && options.stopWhenUnstable) return best;
        idealTrial(-1.0, PhaseKind::Liquid);
        if (best && options.stopWhenUnstable) return best;
    } else if (!stable && (vapourTrial || kind == PhaseKind::Vapour)) {
        // The phase of the other kind, from ideal-mixture K values.
        const PhaseKind other = kind == PhaseKind::Liquid ? PhaseKind::Vapour : PhaseKind::Liquid;
        idealTrial(other == PhaseKind::Vapour ? 1.0 : -1.0, other);
        if (best && options.stopWhenUnstable) return best;
    }
    if (liquidTrials && present_.size() > 1) {
        for (int k : present_) {
            std::fill(w0_.begin(), w0_.end(), 0.0);
            for (int i : present_) w0_[i] = i == k ? 1.0 : options_.traceShare * x[i];
            run(stable ? PhaseKind::Stable : PhaseKind::Liquid);
            if (best && options.stopWhenUnstable) return best;
        }
    }
    if (!best && spinodalTest && liquidTrials && kind == PhaseKind::Liquid &&
        stability_.locallyUnstable(t, p, present_, x, kind, spinodal_, options)) {
        // Inside the spinodal near a critical solution point, where every tangent-plane
        // distance is tiny: the trials start a little way along the direction of downward
        // curvature, either way, and any negative distance is a split.
        // The two minima, one either side, are close to the two liquids of the split
        // (the feed lies between them), the start it needs there.
        // The distances are tiny, so no trial is abandoned for staying near the feed with
        // a distance that is not yet negative; each runs to its minimum.
        // The feed is a maximum of the distance along the direction, so a trial that
        // ends anywhere but on the feed itself has found a minimum.
        StabilityOptions spinodal = options;
        spinodal.stopWhenUnstable = false;
        spinodal.unstableTm = 0.0;
        spinodal.nearTrivial = options_.samePhase;
        int found = 0;
        for (int side = 0; side < 2; ++side) {
            const double sign = side == 0 ? 1.0 : -1.0;
            double step = options.spinodalStep;
            for (int i : present_)
                if (sign * spinodal_[i] < 0.0) step = std::min(step, 0.5 * x[i] / std::fabs(spinodal_[i]));
            std::fill(w0_.begin(), w0_.end(), 0.0);
            for (int i : present_) w0_[i] = x[i] + sign * step * spinodal_[i];
            StabilityTrial& tr = spinodalTrials_[side];
            stability_.minimise(t, p, present_, d_, x, kind, zc, stable ? PhaseKind::Stable : PhaseKind::Liquid, w0_,
                                tr, spinodal);
            if (tr.trivial || !(tr.tm < 0.0)) continue;
            ++found;
            if (!best || tr.tm < best->tm) best = &tr;
        }
        spinodalPair_ = found == 2;
    }
    return best;
}

bool TpFlash::liquidStable(double t, double p, const std::vector<double>& x, std::vector<double>& w) {
    presentOf(x);
    if (present_.size() < 2) return true;
    const double zc = model_.lnPhi(t, p, x.data(), PhaseKind::Liquid, lnPhi_.data());
    for (int i : present_) d_[i] = std::log(x[i]) + lnPhi_[i];
    StabilityOptions verdict = options_.stability;
    verdict.stopWhenUnstable = true;
    const StabilityTrial* tr = testPhase(t, p, x, PhaseKind::Liquid, zc, false, true, &verdict);
    if (!tr) return true;
    w = tr->w;
    return false;
}

bool TpFlash::vapourStable(double t, double p, const std::vector<double>& y, const std::vector<double>& known,
                           std::vector<double>& w) {
    presentOf(y);
    const double zc = model_.lnPhi(t, p, y.data(), PhaseKind::Vapour, lnPhi_.data());
    for (int i : present_) d_[i] = std::log(y[i]) + lnPhi_[i];
    StabilityOptions options = options_.stability;
    options.known = &known;
    const StabilityTrial* tr = testPhase(t, p, y, PhaseKind::Vapour, zc, false, true, &options, false);
    if (!tr) return true;
    w = tr->w;
    return false;
}

bool TpFlash::finish(double t, double p, const std::vector<double>& z, int count, FlashResult& out) {
    (void)z;
    out.phases.resize(static_cast<std::size_t>(count));
    double total = 0.0;
    for (int k = 0; k < count; ++k)
        for (int i : present_) total += phases_[k].n[i];
    int vapour = -1;
    for (int k = 0; k < count; ++k) {
        FlashPhase& f = out.phases[k];
        f.evaluation = phases_[k].kind;
        f.x.assign(static_cast<std::size_t>(n_), 0.0);
        double s = 0.0;
        for (int i : present_) s += phases_[k].n[i];
        for (int i : present_) f.x[i] = phases_[k].n[i] / s;
        f.amount = s / total;
        f.kind = named(t, p, f.x, f.evaluation, phases_[k].z);
        // At most one vapour: of two vapour-like phases the lighter one.
        if (f.kind == PhaseKind::Vapour) {
            if (vapour < 0) {
                vapour = k;
            } else if (phases_[k].z > phases_[vapour].z) {
                out.phases[vapour].kind = PhaseKind::Liquid;
                vapour = k;
            } else {
                f.kind = PhaseKind::Liquid;
            }
        }
    }
    // Vapour first, then the liquids in their deterministic order.
    std::sort(out.phases.begin(), out.phases.end(), [](const FlashPhase& a, const FlashPhase& b) {
        if (a.kind != b.kind) return a.kind == PhaseKind::Vapour;
        return liquidFirst(a.x, b.x) && !liquidFirst(b.x, a.x);
    });
    out.succeed();
    return true;
}

int TpFlash::samePhase(int count, int& a) const {
    for (a = 0; a < count; ++a)
        for (int b = a + 1; b < count; ++b) {
            if (phases_[a].kind != phases_[b].kind) continue;
            double sa = 0, sb = 0, dist = 0;
            for (int i : present_) {
                sa += phases_[a].n[i];
                sb += phases_[b].n[i];
            }
            for (int i : present_) dist += std::fabs(phases_[a].n[i] / sa - phases_[b].n[i] / sb);
            if (dist < options_.samePhase) return b;
        }
    return -1;
}

bool TpFlash::resplit(double t, double p, const std::vector<double>& z, FlashResult& io) {
    presentOf(z);
    const int count = static_cast<int>(io.phases.size());
    if (count < 2 || count > kMaxPhases || present_.size() < 2) return false;
    for (int k = 0; k < count; ++k) {
        phases_[k].kind = io.phases[k].evaluation;
        std::fill(phases_[k].n.begin(), phases_[k].n.end(), 0.0);
        for (int i : present_) {
            if (!(io.phases[k].x[i] > 0.0)) return false;
            phases_[k].n[i] = io.phases[k].amount * io.phases[k].x[i];
        }
    }
    int vanished = -1, iterations = 0, mergeInto = 0;
    const Status st = split_.polish(t, p, z, present_, phases_, count, vanished, iterations);
    io.iterations = iterations;
    if (st != Status::Ok || vanished >= 0 || samePhase(count, mergeInto) >= 0) return false;
    return finish(t, p, z, count, io);
}

void TpFlash::solve(double t, double p, const std::vector<double>& z, FlashResult& out, bool allowVapour) {
    out.iterations = 0;
    presentOf(z);
    if (present_.empty()) {
        out.set(Reason::BadComposition);
        out.phases.clear();
        return;
    }
    PhaseKind ref = PhaseKind::Stable;
    double zRef = 0.0;
    if (single_ && allowVapour) {
        // One equation: the feed in its stable state is the reference.
        zRef = model_.lnPhi(t, p, z.data(), PhaseKind::Stable, lnPhi_.data());
        for (int i : present_) d_[i] = std::log(z[i]) + lnPhi_[i];
    } else {
        // The feed in both kinds; the one of lower Gibbs energy is the reference.
        double gL = 0.0, gV = 0.0;
        const double zL = model_.lnPhi(t, p, z.data(), PhaseKind::Liquid, lnPhi_.data());
        for (int i : present_) gL += z[i] * (std::log(z[i]) + lnPhi_[i]);
        const double zV = model_.lnPhi(t, p, z.data(), PhaseKind::Vapour, d_.data());
        for (int i : present_) gV += z[i] * (std::log(z[i]) + d_[i]);
        ref = gL < gV || !allowVapour ? PhaseKind::Liquid : PhaseKind::Vapour;
        if (ref == PhaseKind::Liquid)
            for (int i : present_) d_[i] = std::log(z[i]) + lnPhi_[i];
        else
            for (int i : present_) d_[i] = std::log(z[i]) + d_[i];
        zRef = ref == PhaseKind::Liquid ? zL : zV;
    }
    if (present_.size() == 1) {
        singlePhase(t, p, z, ref, zRef, out);
        return;
    }
    double gFeed = 0.0;  // G/RT of the feed as one phase
    for (int i : present_) gFeed += z[i] * d_[i];
    const bool lle = model_.liquidSplitPossible(t, z.data());
    const StabilityTrial* tr = testPhase(t, p, z, ref, zRef, allowVapour, lle);
    if (!tr) {
        singlePhase(t, p, z, ref, zRef, out);
        return;
    }
    // The feed is unstable: the answer is a split of lower Gibbs energy, or a failure;
    // never the feed itself. Its trial starts the split, kept apart from the trials' scratch.
    trialW_ = tr->w;
    const PhaseKind trialKind = tr->kind;
    // A trial from the local test: the feed is inside its spinodal, every tangent-plane
    // distance is tiny, and the split is that of a state near a critical solution point.
    const bool nearCritical = tr == &spinodalTrials_[0] || tr == &spinodalTrials_[1];
    int count = 0;
    const double gLimit = gFeed + options_.gibbsRoundOff * std::max(1.0, std::fabs(gFeed));
    // Whether an attempt ended in a split of lower Gibbs energy; near a critical point also
    // with every phase outside its spinodal (there fugacities equal to round-off can hold
    // between the feed and a trial).
    auto sound = [&](Status st) {
        if (st != Status::Ok || count < 2 || split_.gibbs(t, p, present_, phases_, count) > gLimit) return false;
        return !nearCritical || !phaseInsideSpinodal(t, p, count);
    };
    bool done = false;
    if (nearCritical) {
        // The split starts from the two trials, or where only one found a minimum, from it
        // and its mirror image through the feed: the feed itself lies inside the spinodal,
        // no start for the split.
        bool mirrored = !spinodalPair_;
        if (spinodalPair_) {
            thirdW_ = (tr == &spinodalTrials_[0] ? spinodalTrials_[1] : spinodalTrials_[0]).w;
        } else {
            for (int i : present_) {
                thirdW_[i] = 2.0 * z[i] - trialW_[i];
                mirrored = mirrored && thirdW_[i] > 0.0;
            }
        }
        if (spinodalPair_ || mirrored)
            done = sound(splitFromTrial(t, p, z, trialKind, trialW_, trialKind, allowVapour, lle, options_.split,
                                        count, out.iterations, &thirdW_));
    }
    Status st = Status::Ok;
    if (!done) {
        st = splitFromTrial(t, p, z, ref, trialW_, trialKind, allowVapour, lle, options_.split, count, out.iterations);
        done = sound(st);
    }
    if (!done) {
        // Newton from a poor start can squeeze the new phase out: substitution alone keeps it.
        SplitOptions patient = options_.split;
        patient.substitutionsBeforeNewton = patient.maxSubstitutions;
        patient.newtonSwitch = options_.patientNewtonSwitch;
        st = splitFromTrial(t, p, z, ref, trialW_, trialKind, allowVapour, lle, patient, count, out.iterations);
        done = sound(st);
    }
    if (!done && nearCritical && separation(z, trialW_) < options_.criticalResolution) {
        // A split narrower than the resolution, too close to the critical point to settle.
        singlePhase(t, p, z, ref, zRef, out);
        return;
    }
    if (!done) {
        out.set(st == Status::Ok ? Reason::UnstableWithoutSplit : Reason::IterationLimit);
        out.phases.clear();
        return;
    }
    if (count == 2 && phases_[0].kind == PhaseKind::Liquid && phases_[1].kind == PhaseKind::Liquid) {
        // Two liquids closer than the resolution are one liquid: the feed.
        double s0 = 0.0, s1 = 0.0, apart = 0.0;
        for (int i : present_) {
            s0 += phases_[0].n[i];
            s1 += phases_[1].n[i];
        }
        for (int i : present_) apart += std::fabs(phases_[0].n[i] / s0 - phases_[1].n[i] / s1);
        if (apart < options_.criticalResolution) {
            singlePhase(t, p, z, ref, zRef, out);
            return;
        }
    }
    finish(t, p, z, count, out);
}

double TpFlash::separation(const std::vector<double>& a, const std::vector<double>& b) const {
    double d = 0.0;
    for (int i : present_) d += std::fabs(a[i] - b[i]);
    return d;
}

bool TpFlash::phaseInsideSpinodal(double t, double p, int count) {
    for (int k = 0; k < count; ++k) {
        double sk = 0.0;
        for (int i : present_) sk += phases_[k].n[i];
        std::fill(w0_.begin(), w0_.end(), 0.0);
        for (int i : present_) w0_[i] = phases_[k].n[i] / sk;
        if (phases_[k].kind != PhaseKind::Vapour &&
            stability_.locallyUnstable(t, p, present_, w0_, phases_[k].kind, spinodal_, options_.stability))
            return true;
    }
    return false;
}

double TpFlash::leverShare(const std::vector<double>& z, const std::vector<double>& a,
                           const std::vector<double>& b) const {
    // Along the component in which the two differ most, z = a + theta (b - a).
    int widest = present_[0];
    for (int i : present_)
        if (std::fabs(b[i] - a[i]) > std::fabs(b[widest] - a[widest])) widest = i;
    const double span = b[widest] - a[widest];
    if (!(std::fabs(span) > 0.0)) return -1.0;
    return (z[widest] - a[widest]) / span;
}

bool TpFlash::replaceByTrial(double t, double p, const std::vector<double>& z, const std::vector<double>& w,
                             PhaseKind wKind, int count, const SplitOptions& options, int& iterations) {
    double best = split_.gibbs(t, p, present_, phases_, count);
    PhaseKind kinds[kMaxPhases];
    for (int k = 0; k < count; ++k) {
        kinds[k] = phases_[k].kind;
        for (int i : present_) backup_[k].n[i] = phases_[k].n[i];
    }
    bool replaced = false;
    for (int keep = 0; keep < count; ++keep) {
        // The kept phase and the trial, in the shares the lever rule gives them; a pair
        // whose tie line does not hold the feed cannot be its split.
        const std::vector<double>& kept = backup_[keep].n;
        double kSum = 0.0;
        for (int i : present_) kSum += kept[i];
        int widest = present_[0];
        for (int i : present_)
            if (std::fabs(w[i] - kept[i] / kSum) > std::fabs(w[widest] - kept[widest] / kSum)) widest = i;
        const double span = w[widest] - kept[widest] / kSum;
        if (!(std::fabs(span) > 0.0)) continue;
        const double theta = (z[widest] - kept[widest] / kSum) / span;
        if (!(theta > 0.0 && theta < 1.0)) continue;
        phases_[0].kind = kinds[keep];
        phases_[1].kind = wKind;
        bool positive = true;
        for (int i : present_) {
            phases_[1].n[i] = theta * w[i];
            phases_[0].n[i] = z[i] - phases_[1].n[i];
            positive = positive && phases_[0].n[i] > 0.0;
        }
        if (!positive) continue;
        int vanished = -1, solved = 0, merged = 0;
        const Status st = split_.solve(t, p, z, present_, phases_, 2, vanished, solved, options);
        iterations += solved;
        if (st != Status::Ok || vanished >= 0 || samePhase(2, merged) >= 0) continue;
        const double g = split_.gibbs(t, p, present_, phases_, 2);
        if (!(g < best)) continue;
        best = g;
        replaced = true;
        for (int k = 0; k < 2; ++k) {
            candidate_[k].kind = phases_[k].kind;
            for (int i : present_) candidate_[k].n[i] = phases_[k].n[i];
        }
    }
    for (int k = 0; k < count; ++k) {
        phases_[k].kind = replaced ? candidate_[k].kind : kinds[k];
        for (int i : present_) phases_[k].n[i] = replaced ? candidate_[k].n[i] : backup_[k].n[i];
    }
    return replaced;
}

Status TpFlash::splitFromTrial(double t, double p, const std::vector<double>& z, PhaseKind ref,
                               const std::vector<double>& w, PhaseKind wKind, bool allowVapour, bool lle,
                               const SplitOptions& options, int& count, int& iterations,
                               const std::vector<double>* partner) {
    // Two phases: the feed and a small share of the trial, or the partner and the trial
    // in the shares the lever rule gives them.
    count = 2;
    phases_[0].kind = ref;
    phases_[1].kind = wKind;
    std::fill(phases_[0].n.begin(), phases_[0].n.end(), 0.0);
    std::fill(phases_[1].n.begin(), phases_[1].n.end(), 0.0);
    if (partner) {
        const double theta = leverShare(z, *partner, w);
        if (!(theta > 0.0 && theta < 1.0)) return Status::NotConverged;
        for (int i : present_) {
            phases_[1].n[i] = theta * w[i];
            phases_[0].n[i] = (1.0 - theta) * (*partner)[i];
        }
    } else {
        double theta = options_.trialShare;
        for (int i : present_) theta = std::min(theta, 0.5 * z[i] / w[i]);
        for (int i : present_) {
            phases_[1].n[i] = theta * w[i];
            phases_[0].n[i] = z[i] - phases_[1].n[i];
        }
    }
    for (int pass = 0; pass < options_.maxPasses; ++pass) {
        int vanished = -1, solved = 0;
        const Status st = split_.solve(t, p, z, present_, phases_, count, vanished, solved, options);
        iterations += solved;
        if (st != Status::Ok) return st;
        // Phases that vanished or merged into another are dropped.
        if (vanished < 0) {
            int a = 0;
            const int b = samePhase(count, a);
            if (b >= 0) {
                for (int i : present_) phases_[a].n[i] += phases_[b].n[i];
                vanished = b;
            }
        }
        if (vanished >= 0) {
            for (int k = vanished; k + 1 < count; ++k) std::swap(phases_[k], phases_[k + 1]);
            --count;
            if (count == 1) return Status::Ok;
            continue;
        }
        // A trial may have been followed in one root of a single equation; the answer
        // holds every phase in its stable root, so the split is settled again in those.
        // (A split into liquids only keeps the liquid root.)
        if (single_ && allowVapour) {
            bool explicitRoot = false;
            for (int k = 0; k < count; ++k)
                if (phases_[k].kind != PhaseKind::Stable) {
                    phases_[k].kind = PhaseKind::Stable;
                    explicitRoot = true;
                }
            if (explicitRoot) continue;
        }
        if (count == kMaxPhases) return Status::Ok;
        // Stability of the split: any phase will do, they share their fugacities.
        double s0 = 0.0;
        for (int i : present_) s0 += phases_[0].n[i];
        std::vector<double>& x0 = backup_[0].n;
        std::fill(x0.begin(), x0.end(), 0.0);
        for (int i : present_) x0[i] = phases_[0].n[i] / s0;
        const double zc = model_.lnPhi(t, p, x0.data(), phases_[0].kind, lnPhi_.data());
        for (int i : present_) d_[i] = std::log(x0[i]) + lnPhi_[i];
        bool hasVapour = !allowVapour;
        int liquids = 0;
        for (int k = 0; k < count; ++k) {
            std::vector<double>& xk = backup_[1].n;
            double sk = 0.0;
            for (int i : present_) sk += phases_[k].n[i];
            for (int i : present_) xk[i] = phases_[k].n[i] / sk;
            if (named(t, p, xk, phases_[k].kind, phases_[k].z) == PhaseKind::Vapour) hasVapour = true;
            else ++liquids;
        }
        const StabilityTrial* third = nullptr;
        // Liquid trials where another liquid could join, and for a binary's two liquids,
        // which may be a metastable pair: a Gibbs energy of mixing with more than two
        // humps (the fitted NRTL set of methanol - n-heptane) has pairs of equal
        // fugacities besides the split, and a trial liquid below their tangent replaces one.
        const bool binary = count == static_cast<int>(present_.size());
        const bool liquidTrials = lle && (liquids < 2 || binary);
        if (!hasVapour || liquidTrials) {
            // A vapour trial only when no vapour exists; the reference's kind decides
            // where it starts.
            const bool vapourTrial = !hasVapour && phases_[0].kind != PhaseKind::Vapour;
            // The phases of a converged split are not tested for local stability: each
            // touches the tangent plane at a minimum, where a trial from beside it runs
            // onto the other phase with a distance of round-off.
            third = testPhase(t, p, x0, phases_[0].kind, zc, vapourTrial, liquidTrials, nullptr, false);
            if (third && hasVapour && named(t, p, third->w, third->kind, third->z) == PhaseKind::Vapour)
                third = nullptr;
        }
        if (!third) return Status::Ok;
        if (count == static_cast<int>(present_.size())) {
            // A binary at given T and P has two phases at most (three only on its
            // three-phase line, where the choice is a matter of round-off): the trial
            // replaces one of them, the one whose loss lowers the Gibbs energy most.
            thirdW_ = third->w;
            // No pair with the trial lowers G: the passes would only repeat this.
            if (!replaceByTrial(t, p, z, thirdW_, third->kind, count, options, iterations))
                return Status::NotConverged;
            continue;
        }
        // Add the third phase with a small share taken from the existing phases.
        const std::vector<double>& w3 = third->w;
        double theta3 = std::min(options_.newPhaseShare, std::fabs(third->tm));
        for (int i : present_) theta3 = std::min(theta3, 0.5 * z[i] / w3[i]);
        phases_[count].kind = third->kind;
        std::fill(phases_[count].n.begin(), phases_[count].n.end(), 0.0);
        for (int i : present_) {
            const double take = theta3 * w3[i];
            for (int k = 0; k < count; ++k) phases_[k].n[i] -= take * phases_[k].n[i] / z[i];
            phases_[count].n[i] = take;
        }
        ++count;
    }
    return Status::NotConverged;
}

}  // namespace engine
