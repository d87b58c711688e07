#include "engine/property_package.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/database/closest_names.hpp"
#include "engine/database/name_case.hpp"
#include "engine/estimation/binary_fit.hpp"
#include "engine/models/binary_parameters.hpp"
#include "engine/models/cubic_eos.hpp"
#include "engine/models/gamma_phi_model.hpp"
#include "engine/models/nrtl.hpp"
#include "engine/models/unifac.hpp"
#include "engine/models/uniquac.hpp"

namespace engine {

namespace {

// The temperatures over which a UNIFAC fill is regressed: the pair's normal boiling
// points, widened on both sides, where its vapour-liquid diagrams at ordinary pressures
// lie (minimum-boiling and heterogeneous azeotropes sit up to some 20 K below the lower
// boiling point); for the liquid-liquid package down to the room temperatures UNIFAC-LLE
// was fitted at.
constexpr double kFitMargin = 20.0;        // K
constexpr double kLiquidFitLow = 283.15;   // K
// A component without a normal boiling point (it sublimes at 1 atm) is placed at this
// fraction of its critical temperature, about where normal boiling points lie.
constexpr double kReducedBoilingEstimate = 0.7;
// NRTL's non-randomness of a fill: 0.3 as for most vapour-liquid sets, 0.2 where the
// UNIFAC binary splits into two liquids over the fit's range (the customary value for
// partially miscible pairs, and that of the derived liquid-liquid sets).
constexpr double kAlphaMiscible = 0.3;
constexpr double kAlphaPartlyMiscible = 0.2;

double boilingTemperature(const Component& c) { return c.tb > 0.0 ? c.tb : kReducedBoilingEstimate * c.tc; }

void fitRange(const Component& a, const Component& b, bool liquidPackage, double& low, double& high) {
    low = std::min(boilingTemperature(a), boilingTemperature(b)) - kFitMargin;
    high = std::max(boilingTemperature(a), boilingTemperature(b)) + kFitMargin;
    if (liquidPackage) low = std::min(low, kLiquidFitLow);
}

UnifacParameters unifacBinary(const ComponentDatabase& db, UnifacVariant v, std::size_t a, std::size_t b) {
    const std::size_t both[2] = {a, b};
    return unifacParameters(db.unifac(), v, both);
}

// The pairs without a fitted set are regressed from UNIFAC only when a calculation first
// needs them (BinaryParameters): what a fill needs is copied into its maker, so the model
// does not depend on the database once made.
// The fitted sets of the plans into the n x n tables a, b (and alpha, when given), each in
// the package's orientation of its pair.
void placeFittedPairs(const std::vector<PairPlan>& plans, int n, std::vector<double>& a, std::vector<double>& b,
                      std::vector<double>* alpha) {
    for (const auto& plan : plans) {
        const PairRecord* r = plan.record;
        if (!r) continue;
        const int i = plan.source.i, j = plan.source.j;
        a[i * n + j] = plan.swapped ? r->aji : r->aij;
        b[i * n + j] = plan.swapped ? r->bji : r->bij;
        a[j * n + i] = plan.swapped ? r->aij : r->aji;
        b[j * n + i] = plan.swapped ? r->bij : r->bji;
        if (alpha) (*alpha)[i * n + j] = (*alpha)[j * n + i] = r->alpha;
    }
}

std::unique_ptr<ActivityModel> makeNrtl(const ComponentDatabase& db, const std::vector<std::size_t>& idx,
                                        const std::vector<PairPlan>& plans, bool liquidPackage) {
    const int n = static_cast<int>(idx.size());
    std::vector<double> a(static_cast<std::size_t>(n * n), 0.0), b(a.size(), 0.0), alpha(a.size(), 0.0);
    placeFittedPairs(plans, n, a, b, &alpha);
    auto table = std::make_shared<BinaryParameters>(n, std::move(a), std::move(b), std::move(alpha));
    for (const auto& plan : plans) {
        if (plan.record || plan.source.origin != PairOrigin::Unifac) continue;
        const int i = plan.source.i, j = plan.source.j;
        const Component& ci = db.component(idx[static_cast<std::size_t>(i)]);
        const Component& cj = db.component(idx[static_cast<std::size_t>(j)]);
        double low = 0, high = 0;
        fitRange(ci, cj, liquidPackage, low, high);
        table->defer(i, j, [reference = unifacBinary(db, *plan.source.unifac, idx[static_cast<std::size_t>(i)],
                                                     idx[static_cast<std::size_t>(j)]),
                            low, high, liquidPackage] {
            const Unifac model(reference);
            const double al = liquidPackage || estimation::splitsWithin(model, low, high) ? kAlphaPartlyMiscible
                                                                                           : kAlphaMiscible;
            const auto fit = estimation::fitNrtl(model, low, high, al);
            return BinaryParameters::Pair{fit.a12, fit.b12, fit.a21, fit.b21, fit.alpha};
        });
    }
    return std::make_unique<Nrtl>(std::move(table));
}

std::unique_ptr<ActivityModel> makeUniquac(const ComponentDatabase& db, const std::vector<std::size_t>& idx,
                                           const std::vector<PairPlan>& plans) {
    const int n = static_cast<int>(idx.size());
    std::vector<double> r(static_cast<std::size_t>(n)), q(r.size());
    for (int i = 0; i < n; ++i) {
        const Component& c = db.component(idx[static_cast<std::size_t>(i)]);
        if (!(c.uniquacR > 0.0) || !(c.uniquacQ > 0.0))
            throw std::invalid_argument(
                fmt::format("UNIQUAC needs the r and q parameters of {}, which the database lacks", c.displayName));
        r[i] = c.uniquacR;
        q[i] = c.uniquacQ;
    }
    std::vector<double> a(static_cast<std::size_t>(n * n), 0.0), b(a.size(), 0.0);
    placeFittedPairs(plans, n, a, b, nullptr);
    auto table = std::make_shared<BinaryParameters>(n, std::move(a), std::move(b), std::vector<double>{});
    for (const auto& plan : plans) {
        if (plan.record || plan.source.origin != PairOrigin::Unifac) continue;
        const int i = plan.source.i, j = plan.source.j;
        double low = 0, high = 0;
        fitRange(db.component(idx[static_cast<std::size_t>(i)]), db.component(idx[static_cast<std::size_t>(j)]), false,
                 low, high);
        table->defer(i, j, [reference = unifacBinary(db, *plan.source.unifac, idx[static_cast<std::size_t>(i)],
                                                     idx[static_cast<std::size_t>(j)]),
                            rr = std::array<double, 2>{r[i], r[j]}, qq = std::array<double, 2>{q[i], q[j]}, low, high] {
            const Unifac model(reference);
            const auto fit = estimation::fitUniquac(model, rr.data(), qq.data(), low, high);
            return BinaryParameters::Pair{fit.a12, fit.b12, fit.a21, fit.b21, 0.0};
        });
    }
    return std::make_unique<Uniquac>(std::move(r), std::move(q), std::move(table));
}

void caveats(const std::string& package, const std::vector<Component>& c, bool idealVapour,
             std::vector<std::string>& notes) {
    for (const auto& comp : c)
        if (comp.id == "acetic_acid" && idealVapour)
            notes.push_back(
                "Acetic Acid: its association in the vapour is not modelled; results with it are unreliable");
    if (package == kPackageUnifacLle)
        notes.push_back(
            "UNIFAC-LLE: fitted to liquid-liquid equilibria near room temperature; for vapour-liquid equilibria "
            "use UNIFAC or UNIFAC (Dortmund)");
    if (package == kPackageSrk && c.size() > 1)
        notes.push_back("SRK: the k_ij values of the database were fitted for Peng-Robinson and are used as they are");
}

struct Resolved {
    std::string name;
    std::vector<std::size_t> indices;
    std::vector<Component> components;
};

Resolved resolve(const ComponentDatabase& db, const std::string& packageName,
                 const std::vector<std::string>& componentNames) {
    Resolved out;
    out.name = canonicalPackageName(packageName);
    if (componentNames.empty()) throw std::invalid_argument("a property package needs at least one component");
    for (const auto& name : componentNames) {
        const std::size_t k = db.resolve(name);
        const Component& c = db.component(k);
        if (std::find(out.indices.begin(), out.indices.end(), k) != out.indices.end())
            throw std::invalid_argument(fmt::format("component \"{}\" is named twice", c.displayName));
        out.indices.push_back(k);
        out.components.push_back(c);
    }
    return out;
}

}  // namespace

std::vector<std::string> packageNames() {
    return {kPackagePengRobinson, kPackageSrk,       kPackageNrtl,           kPackageNrtlLle, kPackageUniquac,
            kPackageUnifac,       kPackageUnifacLle, kPackageUnifacDortmund, kPackageIdeal};
}

std::string canonicalPackageName(const std::string& packageName) {
    for (const auto& name : packageNames())
        if (name == packageName || lowerCase(name) == lowerCase(packageName)) return name;
    std::string list;
    for (const auto& s : closestNames(packageName, packageNames(), packageNames().size()))
        list += (list.empty() ? "\"" : ", \"") + s + "\"";
    throw std::invalid_argument(fmt::format("unknown property package \"{}\"; known packages: {}", packageName, list));
}

std::vector<PairSource> pairSources(const ComponentDatabase& db, const std::string& packageName,
                                    const std::vector<std::string>& componentNames) {
    const Resolved r = resolve(db, packageName, componentNames);
    std::vector<PairSource> out;
    for (auto& plan : planPairs(db, r.name, r.indices)) out.push_back(std::move(plan.source));
    return out;
}

std::vector<PairSource> pairSourcesAmong(const PropertyPackage& package, const std::vector<int>& components) {
    std::vector<PairSource> out;
    auto listed = [&](int i) { return std::find(components.begin(), components.end(), i) != components.end(); };
    for (const auto& s : package.pairs)
        if (listed(s.i) && listed(s.j)) out.push_back(s);
    return out;
}

PropertyPackage makePackage(const ComponentDatabase& db, const std::string& packageName,
                            const std::vector<std::string>& componentNames) {
    Resolved r = resolve(db, packageName, componentNames);
    PropertyPackage pkg;
    pkg.name = r.name;
    pkg.components = std::move(r.components);
    const auto plans = planPairs(db, pkg.name, r.indices);
    std::string unpredictable;
    for (const auto& plan : plans) {
        pkg.pairs.push_back(plan.source);
        if (plan.source.origin == PairOrigin::Unpredictable)
            unpredictable += (unpredictable.empty() ? "" : "; ") + plan.source.text;
    }
    if (!unpredictable.empty()) throw std::invalid_argument(unpredictable);
    // The trace notes: every pair without a fitted set of its own (a UNIFAC fill, an
    // ideal pair, k_ij = 0) and the liquid-liquid sets valid near 25 C only.
    for (const auto& plan : plans) {
        const PairSource& s = plan.source;
        const bool fill = s.origin == PairOrigin::Unifac && !isUnifacPackage(pkg.name);
        const bool derived = plan.record && plan.record->table == PairTable::NrtlLiquid;
        if (fill || s.warning || s.origin == PairOrigin::Zero || derived) pkg.notes.push_back(s.text);
    }

    const auto& c = pkg.components;
    const int n = static_cast<int>(c.size());
    std::unique_ptr<ActivityModel> activity;
    if (pkg.name == kPackageNrtl || pkg.name == kPackageNrtlLle)
        activity = makeNrtl(db, r.indices, plans, pkg.name == kPackageNrtlLle);
    else if (pkg.name == kPackageUniquac)
        activity = makeUniquac(db, r.indices, plans);
    else if (isUnifacPackage(pkg.name))
        activity = std::make_unique<Unifac>(unifacParameters(db.unifac(), *unifacVariantOf(pkg.name), r.indices));
    else if (pkg.name == kPackageIdeal)
        activity = std::make_unique<IdealSolution>(n);
    caveats(pkg.name, c, activity != nullptr, pkg.notes);
    if (activity) {
        pkg.model = std::make_shared<GammaPhiModel>(c, std::move(activity));
        return pkg;
    }
    std::vector<double> kij(static_cast<std::size_t>(n * n), 0.0);
    for (const auto& plan : plans)
        if (plan.record) kij[plan.source.i * n + plan.source.j] = kij[plan.source.j * n + plan.source.i] = plan.record->aij;
    const auto family = pkg.name == kPackageSrk ? CubicFamily::Srk : CubicFamily::PengRobinson;
    pkg.model = std::make_shared<CubicEos>(family, c, std::move(kij));
    return pkg;
}

}  // namespace engine
