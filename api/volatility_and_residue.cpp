// The relative volatility of a binary and the residue-curve map of a ternary: the
// analyses' own computations (the ones `dovrane plot --diagram alpha|residue` draws), in
// the package's units.
#include <fmt/format.h>

#include "analysis/relative_volatility.hpp"
#include "analysis/residue_map.hpp"
#include "api/analysis_calls.hpp"

namespace dovrane {

namespace {
constexpr int kMinPoints = 3;
constexpr int kMaxPoints = 100000;
}  // namespace

VolatilityCurve relativeVolatility(const Package& package, const Condition& condition, int points,
                                   std::optional<BinaryPair> requested) {
    const Package::Impl& impl = package.impl();
    const Units units = package.units();
    const analysis::Condition c = api::analysisCondition(units, condition, "relativeVolatility");
    if (points < kMinPoints || points > kMaxPoints)
        throw InputError(fmt::format("relativeVolatility: {} points; the curve takes {} to {}", points, kMinPoints,
                                     kMaxPoints));
    const BinaryPair pair = api::binaryPair(impl, requested, "relativeVolatility");

    VolatilityCurve out;
    const bool made = api::runAnalysis(impl, {pair.first, pair.second}, "relativeVolatility",
                                       [&](analysis::EquilibriumCalls& calls) {
        const analysis::VolatilityCurve curve = analysis::relativeVolatility(calls, c, points);
        for (const auto& p : curve.points) {
            out.x.push_back(p.x1);
            out.alpha.push_back(p.alpha);
            out.temperature.push_back(api::temperatureIn(units, p.t));
            out.pressure.push_back(api::pressureIn(units, p.p));
        }
        for (const auto& a : curve.azeotropes) out.azeotropes.push_back(api::publicAzeotrope(a, 2, units));
        out.failedPoints = curve.failures;
    }, out.reason);
    if (!made) out.status = Status::NoSolution;
    return out;
}

ResidueMap residueCurves(const Package& package, const Condition& condition,
                         std::optional<TernaryComponents> requested) {
    const Package::Impl& impl = package.impl();
    const Units units = package.units();
    const analysis::Condition c = api::analysisCondition(units, condition, "residueCurves");
    const TernaryComponents three = api::ternaryComponents(impl, requested, "residueCurves");

    ResidueMap out;
    const bool made = api::runAnalysis(impl, {three.a, three.b, three.c}, "residueCurves",
                                       [&](analysis::EquilibriumCalls& calls) {
        const analysis::ResidueMap map = analysis::residueMap(calls, c);
        for (const auto& curve : map.curves) {
            ResidueCurve rc;
            for (const auto& p : curve.points) {
                rc.x.push_back(api::over(p.x, 3));
                rc.temperature.push_back(api::temperatureIn(units, p.t));
                rc.pressure.push_back(api::pressureIn(units, p.p));
            }
            rc.boundary = curve.boundary;
            rc.stop = curve.stop;
            out.curves.push_back(std::move(rc));
        }
        for (const auto& a : map.azeotropes) out.azeotropes.push_back(api::publicAzeotrope(a, 3, units));
        out.notes = map.notes;
    }, out.reason);
    if (!made) out.status = Status::NoSolution;
    return out;
}

}  // namespace dovrane
