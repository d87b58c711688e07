#include "analysis/complete_binary.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "analysis/errors.hpp"
#include "analysis/simplex.hpp"

namespace analysis {

namespace {

constexpr int kBinary = 2;
constexpr int kFewestPoints = 3;
// Extra compositions between each end of the gap and its pure component.
constexpr int kSegmentPoints = 10;
// Feeds tried for a liquid-liquid split below the bubble curve.
constexpr double kSplitFeeds[] = {0.5, 0.3, 0.7, 0.15, 0.85, 0.05, 0.95, 0.02, 0.98};
// Towards an upper critical solution temperature the steps halve down to this size (K),
// at most this many times; the last points, at most this many, place it.
constexpr double kUcstTolerance = 1e-4;
constexpr int kUcstHalvings = 60;
constexpr std::size_t kUcstFitPoints = 6;
// Feeds this share of the way in from either liquid of the last split.
constexpr double kInsideShare = 0.1;

bool split(EquilibriumCalls& calls, double t, double p, double z1, LiquidPair& out) {
    FlashPhases f;
    // Near a critical solution point the flash reports two liquids down to its resolution
    // (liquids 1e-3 apart in sum of |dx|, about 1e-4 K below the critical temperature of
    // ethanol - n-heptane) and one liquid beyond: every split it gives is one.
    if (!calls.flash(t, p, {z1, 1.0 - z1, 0.0}, f) || f.liquids != 2 || f.hasVapour) return false;
    out = {t, f.liquid[0][0], f.liquid[1][0]};
    return true;
}

// How far a pair lies from the last one, its labels matched (liquid1 the one nearer the
// last liquid1).
double follow(const LiquidPair& last, LiquidPair& next) {
    const double kept = std::fabs(next.liquid1 - last.liquid1) + std::fabs(next.liquid2 - last.liquid2);
    const double swapped = std::fabs(next.liquid1 - last.liquid2) + std::fabs(next.liquid2 - last.liquid1);
    if (swapped < kept) std::swap(next.liquid1, next.liquid2);
    return std::min(kept, swapped);
}

// The split at t that continues the branches of `last`. The flash is fed from the middle
// of the last pair and from just inside each of its liquids, and the nearest split wins:
// a feed can lead the flash to a metastable pair of liquids (with the NRTL set of
// methanol - n-heptane the middle feed gives 0.57 / 0.17 where 0.81 / 0.17 is the split),
// but the feeds near the liquids find the continuing one.
bool continueSplit(EquilibriumCalls& calls, double t, double p, const LiquidPair& last, LiquidPair& out) {
    const double width = last.liquid2 - last.liquid1;
    const double feeds[] = {last.liquid1 + 0.5 * width, last.liquid1 + kInsideShare * width,
                            last.liquid2 - kInsideShare * width};
    double best = INFINITY;
    for (double z : feeds) {
        LiquidPair next;
        if (!split(calls, t, p, z, next)) continue;
        const double d = follow(last, next);
        if (d < best) {
            best = d;
            out = next;
        }
    }
    return std::isfinite(best);
}

}  // namespace

CompleteBinaryDiagram completeBinaryDiagram(EquilibriumCalls& calls, double pressure,
                                            const CompleteBinaryOptions& o) {
    if (calls.size() != kBinary) throw std::invalid_argument("a complete binary diagram needs two components");
    if (!(pressure > 0.0) || !std::isfinite(pressure))
        throw std::invalid_argument("the pressure must be a positive number");
    if (!(o.lowestTemperature > 0.0) || !std::isfinite(o.lowestTemperature))
        throw std::invalid_argument("the lowest temperature must be a positive number of kelvin");
    if (o.points < kFewestPoints || o.liquidSteps < 1)
        throw std::invalid_argument("a complete binary diagram needs at least three compositions and one "
                                    "temperature step");
    CompleteBinaryDiagram d;
    d.pressure = pressure;
    d.components = calls.components();
    const Condition c = Condition::pressure(pressure);

    // Bubble curve.
    int failed = 0;
    BubblePoint b;
    double lowestBubble = INFINITY;
    for (int k = 0; k < o.points; ++k) {
        const double x = static_cast<double>(k) / (o.points - 1);
        if (!calls.bubble(c, onSide(0, 1, x), b)) {
            ++failed;
            continue;
        }
        lowestBubble = std::min(lowestBubble, b.t);
        if (b.threePhase) {
            if (!d.threePhase) d.threePhase = ThreePhaseLine{b.t, b.liquid1[0], b.liquid2[0], b.y[0]};
        } else {
            d.bubble.push_back({x, b.t});
        }
    }
    if (d.bubble.empty() && !d.threePhase)
        throw Failure(fmt::format("no bubble point of {} - {} can be computed at this pressure: {}", d.components[0],
                                  d.components[1], calls.reason()));
    if (failed > 0) d.notes.push_back(fmt::format("{} of {} bubble points failed ({})", failed, o.points, calls.reason()));

    std::vector<double> ys;
    for (int k = 0; k < o.points; ++k) ys.push_back(static_cast<double>(k) / (o.points - 1));
    if (d.threePhase) {
        const ThreePhaseLine& l = *d.threePhase;
        const double lo = std::min(l.liquid1, l.liquid2), hi = std::max(l.liquid1, l.liquid2);
        std::erase_if(d.bubble, [&](const CompositionTemperature& p) { return p.x1 > lo && p.x1 < hi; });
        // A narrow homogeneous stretch between a pure end and the gap (water - benzene:
        // below 0.005 benzene) gets points of its own.
        for (const auto& [from, to] : {std::pair{0.0, lo}, std::pair{hi, 1.0}})
            for (int k = 1; k < kSegmentPoints; ++k) {
                const double x = from + (to - from) * k / kSegmentPoints;
                if (calls.bubble(c, onSide(0, 1, x), b) && !b.threePhase) d.bubble.push_back({x, b.t});
            }
        d.bubble.push_back({lo, l.t});
        d.bubble.push_back({hi, l.t});
        std::sort(d.bubble.begin(), d.bubble.end(),
                  [](const CompositionTemperature& a, const CompositionTemperature& e) { return a.x1 < e.x1; });
        ys.push_back(l.vapour);  // where the dew curve's two branches meet
        std::sort(ys.begin(), ys.end());
    }

    // Dew curve.
    failed = 0;
    DewPoint dp;
    for (double y : ys) {
        if (calls.dew(c, onSide(0, 1, y), dp)) d.dew.push_back({y, dp.t});
        else ++failed;
    }
    if (failed > 0)
        d.notes.push_back(fmt::format("{} of {} dew points failed ({})", failed, ys.size(), calls.reason()));

    // Liquid branches.
    if (d.threePhase) {
        const ThreePhaseLine& l = *d.threePhase;
        LiquidPair last{l.t, l.liquid1, l.liquid2};
        d.liquids.push_back(last);
        for (int k = 1; k <= o.liquidSteps && l.t > o.lowestTemperature; ++k) {
            const double t = l.t - (l.t - o.lowestTemperature) * k / o.liquidSteps;
            LiquidPair next;
            if (!continueSplit(calls, t, pressure, last, next)) {
                d.notes.push_back(fmt::format("the liquids no longer split below {:.2f} K", last.t));
                break;
            }
            d.liquids.push_back(next);
            last = next;
        }
        return d;
    }
    // No three-phase line: a liquid-liquid region may close below the bubble curve.
    LiquidPair first;
    bool found = false;
    for (double z : kSplitFeeds)
        if (split(calls, o.lowestTemperature, pressure, z, first)) {
            found = true;
            break;
        }
    if (!found || !(lowestBubble > o.lowestTemperature)) return d;
    std::vector<LiquidPair> up{first};
    LiquidPair last = first;
    const double dt = (lowestBubble - o.lowestTemperature) / o.liquidSteps;
    double above = 0;
    for (int k = 1; k <= o.liquidSteps; ++k) {
        const double t = o.lowestTemperature + dt * k;
        LiquidPair next;
        if (!continueSplit(calls, t, pressure, last, next)) {
            above = t;
            break;
        }
        up.push_back(next);
        last = next;
    }
    if (above > 0) {
        // The liquids merge between last.t and `above`. The branches are followed by
        // flashes with steps halving towards the top, up to the flash's resolution, and
        // the last stretch to the UCST (about 1e-4 K) is closed by the law that holds near
        // it for these models: the squared width of the split falls linearly to zero with
        // T, and the middle of the split moves linearly (the rectilinear diameter).
        double step = 0.5 * dt;
        for (int it = 0; it < kUcstHalvings && step > kUcstTolerance; ++it) {
            LiquidPair next;
            if (continueSplit(calls, last.t + step, pressure, last, next)) {
                up.push_back(next);
                last = next;
            } else {
                above = std::min(above, last.t + step);
                step *= 0.5;
            }
        }
        const std::size_t used = std::min(up.size(), kUcstFitPoints);
        double st = 0, stt = 0, sw = 0, stw = 0, sm = 0, stm = 0;
        for (std::size_t k = up.size() - used; k < up.size(); ++k) {
            const double t = up[k].t, w = up[k].liquid1 - up[k].liquid2, m = 0.5 * (up[k].liquid1 + up[k].liquid2);
            st += t, stt += t * t, sw += w * w, stw += t * w * w, sm += m, stm += t * m;
        }
        const double n = static_cast<double>(used);
        const double det = n * stt - st * st;
        const double slopeW = (n * stw - st * sw) / det, slopeM = (n * stm - st * sm) / det;
        const double tc = used >= 2 && slopeW < 0 ? -((sw - slopeW * st) / n) / slopeW : NAN;
        // The flash reports one liquid where the split is narrower than its resolution, so
        // the critical point may lie above the lowest temperature without a split, by as
        // much as the law says the split stays that narrow.
        const double widthAbove = std::sqrt(std::max(0.0, slopeW * (above - tc)));
        if (std::isfinite(tc) && tc >= last.t && (tc < above || widthAbove < calls.liquidResolution())) {
            const double xc = (sm - slopeM * st) / n + slopeM * tc;
            up.push_back({tc, xc, xc});
            d.ucst = tc;
        } else {
            d.notes.push_back(fmt::format("the liquids merge between {:.2f} K and {:.2f} K; the critical solution "
                                          "point could not be placed",
                                          last.t, above));
        }
    } else {
        d.notes.push_back("the liquid-liquid region reaches the bubble curve between the sweep's points");
    }
    d.liquids.assign(up.rbegin(), up.rend());
    return d;
}

}  // namespace analysis
