#include "engine/property_package.hpp"
#include "engine/database/name_case.hpp"

#include <fmt/format.h>

#include <cctype>
#include <stdexcept>

#include "engine/database/closest_names.hpp"
#include "engine/models/cubic_eos.hpp"
#include "engine/models/gamma_phi_model.hpp"
#include "engine/models/nrtl.hpp"
#include "engine/models/uniquac.hpp"

namespace engine {

namespace {

std::unique_ptr<ActivityModel> makeNrtl(const ComponentDatabase& db, const std::vector<Component>& c, NrtlSet set,
                                        std::vector<std::string>& notes) {
    const int n = static_cast<int>(c.size());
    std::vector<double> a(static_cast<std::size_t>(n * n), 0.0), b(a.size(), 0.0), alpha(a.size(), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const auto p = db.nrtl(c[i].id, c[j].id, set);
            if (!p) {
                notes.push_back(fmt::format("NRTL: no parameters for {} - {}; the pair is treated as ideal",
                                            c[i].displayName, c[j].displayName));
                continue;
            }
            a[i * n + j] = p->aij;
            b[i * n + j] = p->bij;
            a[j * n + i] = p->aji;
            b[j * n + i] = p->bji;
            alpha[i * n + j] = alpha[j * n + i] = p->alpha;
            if (db.nrtlFromLiquidSet(c[i].id, c[j].id, set))
                notes.push_back(fmt::format(
                    "NRTL-LLE: {} - {} uses the liquid-liquid set fitted at 25 C; away from 25 C it is an extrapolation",
                    c[i].displayName, c[j].displayName));
        }
    return std::make_unique<Nrtl>(n, std::move(a), std::move(b), std::move(alpha));
}

std::unique_ptr<ActivityModel> makeUniquac(const ComponentDatabase& db, const std::vector<Component>& c,
                                           std::vector<std::string>& notes) {
    const int n = static_cast<int>(c.size());
    std::vector<double> r(static_cast<std::size_t>(n)), q(r.size());
    for (int i = 0; i < n; ++i) {
        if (!(c[i].uniquacR > 0.0) || !(c[i].uniquacQ > 0.0))
            throw std::invalid_argument(
                fmt::format("UNIQUAC needs the r and q parameters of {}, which the database lacks", c[i].displayName));
        r[i] = c[i].uniquacR;
        q[i] = c[i].uniquacQ;
    }
    std::vector<double> a(static_cast<std::size_t>(n * n), 0.0), b(a.size(), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const auto p = db.uniquac(c[i].id, c[j].id);
            if (!p) {
                notes.push_back(fmt::format("UNIQUAC: no parameters for {} - {}; the pair has no residual term",
                                            c[i].displayName, c[j].displayName));
                continue;
            }
            a[i * n + j] = p->aij;
            b[i * n + j] = p->bij;
            a[j * n + i] = p->aji;
            b[j * n + i] = p->bji;
        }
    return std::make_unique<Uniquac>(n, std::move(r), std::move(q), std::move(a), std::move(b));
}

void caveats(const std::vector<Component>& c, bool idealVapour, std::vector<std::string>& notes) {
    for (const auto& comp : c)
        if (comp.id == "acetic_acid" && idealVapour)
            notes.push_back(
                "Acetic Acid: its association in the vapour is not modelled; results with it are unreliable");
}
}  // namespace

std::vector<std::string> packageNames() {
    return {kPackagePengRobinson, kPackageSrk, kPackageNrtl, kPackageNrtlLle, kPackageUniquac, kPackageIdeal};
}

PropertyPackage makePackage(const ComponentDatabase& db, const std::string& packageName,
                            const std::vector<std::string>& componentNames) {
    PropertyPackage pkg;
    for (const auto& name : packageNames())
        if (name == packageName || lowerCase(name) == lowerCase(packageName)) pkg.name = name;
    if (pkg.name.empty()) {
        std::string list;
        for (const auto& s : closestNames(packageName, packageNames(), packageNames().size()))
            list += (list.empty() ? "\"" : ", \"") + s + "\"";
        throw std::invalid_argument(
            fmt::format("unknown property package \"{}\"; known packages: {}", packageName, list));
    }
    if (componentNames.empty()) throw std::invalid_argument("a property package needs at least one component");
    for (const auto& name : componentNames) {
        const Component& c = db.component(db.resolve(name));
        for (const auto& have : pkg.components)
            if (have.id == c.id)
                throw std::invalid_argument(fmt::format("component \"{}\" is named twice", c.displayName));
        pkg.components.push_back(c);
    }
    const auto& c = pkg.components;
    std::unique_ptr<ActivityModel> activity;
    if (pkg.name == kPackageNrtl) activity = makeNrtl(db, c, NrtlSet::Vle, pkg.notes);
    else if (pkg.name == kPackageNrtlLle) activity = makeNrtl(db, c, NrtlSet::PreferLiquid, pkg.notes);
    else if (pkg.name == kPackageUniquac) activity = makeUniquac(db, c, pkg.notes);
    else if (pkg.name == kPackageIdeal) activity = std::make_unique<IdealSolution>(static_cast<int>(c.size()));
    if (activity) {
        pkg.model = std::make_shared<GammaPhiModel>(c, std::move(activity));
        caveats(c, true, pkg.notes);
        return pkg;
    }
    const int n = static_cast<int>(c.size());
    std::vector<double> kij(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (const auto k = db.kij(c[i].id, c[j].id)) kij[i * n + j] = kij[j * n + i] = *k;
            else
                pkg.notes.push_back(fmt::format("{}: no k_ij for {} - {}; k_ij = 0 is used", pkg.name,
                                                c[i].displayName, c[j].displayName));
    if (pkg.name == kPackageSrk && n > 1)
        pkg.notes.push_back("SRK: the k_ij values of the database were fitted for Peng-Robinson and are used as they are");
    const auto family = pkg.name == kPackageSrk ? CubicFamily::Srk : CubicFamily::PengRobinson;
    pkg.model = std::make_shared<CubicEos>(family, c, std::move(kij));
    return pkg;
}

}  // namespace engine
