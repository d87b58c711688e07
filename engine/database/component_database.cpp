#include "engine/database/component_database.hpp"
#include "engine/database/name_case.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/database/closest_names.hpp"
#include "engine/database/csv_table.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr double kGramsPerKilogram = 1000.0;
constexpr std::size_t kSuggestions = 3;

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", \"" : "\"") + names[i] + "\"";
    return out;
}

Component readComponent(const CsvTable& t, std::size_t r) {
    Component c;
    c.id = t.text(r, "id");
    c.displayName = t.text(r, "display_name");
    c.name = t.text(r, "name");
    c.formula = t.text(r, "formula");
    c.cas = t.text(r, "CAS");
    if (c.id.empty() || c.displayName.empty())
        throw std::runtime_error(fmt::format("{}: row {} has no id or display_name", t.origin(), r + 2));
    c.molarMass = t.number(r, "MW_g_per_mol") / kGramsPerKilogram;
    c.tc = t.number(r, "Tc_K");
    c.pc = t.number(r, "Pc_Pa");
    c.omega = t.number(r, "omega");
    c.tb = t.number(r, "Tb_K", 0.0);
    c.uniquacR = t.number(r, "uniquac_r", 0.0);
    c.uniquacQ = t.number(r, "uniquac_q", 0.0);
    if (!t.blank(r, "psat101_A")) {
        Dippr101 d;
        d.a = t.number(r, "psat101_A");
        d.b = t.number(r, "psat101_B", 0.0);
        d.c = t.number(r, "psat101_C", 0.0);
        d.d = t.number(r, "psat101_D", 0.0);
        d.e = t.number(r, "psat101_E", 0.0);
        d.tMin = t.number(r, "psat101_Tmin_K");
        d.tMax = t.number(r, "psat101_Tmax_K");
        c.dippr = d;
    }
    if (!t.blank(r, "antoine_A")) {
        Antoine a;
        a.a = t.number(r, "antoine_A");
        a.b = t.number(r, "antoine_B");
        a.c = t.number(r, "antoine_C", 0.0);
        a.tMin = t.number(r, "antoine_Tmin_K");
        a.tMax = t.number(r, "antoine_Tmax_K");
        c.antoine = a;
    }
    if (!c.dippr && !c.antoine)
        throw std::runtime_error(
            fmt::format("{}: component \"{}\" has no vapour-pressure correlation", t.origin(), c.displayName));
    if (!(c.tc > 0) || !(c.pc > 0) || !(c.molarMass > 0))
        throw std::runtime_error(fmt::format("{}: component \"{}\" needs positive MW, Tc and Pc", t.origin(),
                                             c.displayName));
    return c;
}

std::string executableFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0) return ".";
    buffer[n] = '\0';
    return fs::path(buffer).parent_path().string();
}
}  // namespace

UnknownComponentError::UnknownComponentError(const std::string& name, const std::vector<std::string>& closest)
    : std::invalid_argument(fmt::format("unknown component \"{}\"; closest known names: {}", name, joined(closest))),
      name_(name),
      closest_(closest) {}

std::shared_ptr<const ComponentDatabase> ComponentDatabase::load(const std::string& componentsFile,
                                                                 const std::string& parameterFolder) {
    auto db = std::make_shared<ComponentDatabase>();
    const CsvTable comps = CsvTable::load(componentsFile);
    for (std::size_t r = 0; r < comps.rows(); ++r) {
        Component c = readComponent(comps, r);
        if (db->find(c.id) || db->find(c.displayName))
            throw std::runtime_error(fmt::format("{}: component \"{}\" appears twice", componentsFile, c.displayName));
        db->components_.push_back(std::move(c));
    }
    const fs::path folder(parameterFolder);
    auto pairs = [&](const char* file, auto&& read) {
        std::vector<Pair> out;
        const fs::path path = folder / file;
        if (!fs::exists(path)) return out;
        const CsvTable t = CsvTable::load(path.string());
        for (std::size_t r = 0; r < t.rows(); ++r) {
            Pair p;
            p.i = t.text(r, "i");
            p.j = t.text(r, "j");
            if (read(t, r, p)) out.push_back(std::move(p));
        }
        return out;
    };
    auto readNrtl = [](const CsvTable& t, std::size_t r, Pair& p) {
        if (t.hasColumn("recommended") && t.text(r, "recommended") != "Y") return false;
        p.aij = t.number(r, "a_ij", 0.0);
        p.bij = t.number(r, "b_ij_K", 0.0);
        p.aji = t.number(r, "a_ji", 0.0);
        p.bji = t.number(r, "b_ji_K", 0.0);
        p.alpha = t.number(r, "alpha");
        return true;
    };
    db->nrtlVle_ = pairs("nrtl.csv", readNrtl);
    db->nrtlLle_ = pairs("nrtl_lle_derived.csv", readNrtl);
    db->uniquac_ = pairs("uniquac.csv", [](const CsvTable& t, std::size_t r, Pair& p) {
        p.aij = t.number(r, "a_ij", 0.0);
        p.bij = t.number(r, "b_ij_K", 0.0);
        p.aji = t.number(r, "a_ji", 0.0);
        p.bji = t.number(r, "b_ji_K", 0.0);
        return true;
    });
    db->kij_ = pairs("kij.csv", [](const CsvTable& t, std::size_t r, Pair& p) {
        p.aij = t.number(r, "kij");
        return true;
    });
    return db;
}

std::string ComponentDatabase::defaultDataFolder() {
    if (const char* dir = std::getenv("DOVRANE_DATA_DIR"); dir && *dir)
        return (fs::path(dir) / "data" / "thermo").string();
    return (fs::path(executableFolder()) / "data" / "thermo").string();
}

std::shared_ptr<const ComponentDatabase> ComponentDatabase::shared() {
    static std::once_flag once;
    static std::shared_ptr<const ComponentDatabase> db;
    std::call_once(once, [] {
        const std::string folder = defaultDataFolder();
        std::string components = (fs::path(folder) / "components.csv").string();
        std::string parameters = folder;
        if (const char* file = std::getenv("DOVRANE_COMPONENTS"); file && *file) {
            components = file;
            const fs::path own = fs::path(file).parent_path();
            if (fs::exists(own / "nrtl.csv")) parameters = own.string();
        }
        db = load(components, parameters);
    });
    return db;
}

std::vector<std::string> ComponentDatabase::displayNames() const {
    std::vector<std::string> out;
    out.reserve(components_.size());
    for (const auto& c : components_) out.push_back(c.displayName);
    return out;
}

std::optional<std::size_t> ComponentDatabase::find(const std::string& name) const {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i].displayName == name) return i;
    const std::string key = lowerCase(name);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        const Component& c = components_[i];
        if (lowerCase(c.displayName) == key || lowerCase(c.id) == key || (!c.cas.empty() && c.cas == name)) return i;
    }
    return std::nullopt;
}

std::size_t ComponentDatabase::resolve(const std::string& name) const {
    if (auto i = find(name)) return *i;
    throw UnknownComponentError(name, closestNames(name, displayNames(), kSuggestions));
}

const ComponentDatabase::Pair* ComponentDatabase::findPair(const std::vector<Pair>& pairs, const std::string& i,
                                                           const std::string& j, bool& swapped) {
    for (const auto& p : pairs) {
        if (p.i == i && p.j == j) {
            swapped = false;
            return &p;
        }
        if (p.i == j && p.j == i) {
            swapped = true;
            return &p;
        }
    }
    return nullptr;
}

std::optional<NrtlParameters> ComponentDatabase::nrtl(const std::string& i, const std::string& j,
                                                      NrtlSet set) const {
    bool swapped = false;
    const Pair* p = nullptr;
    if (set == NrtlSet::PreferLiquid) p = findPair(nrtlLle_, i, j, swapped);
    if (!p) p = findPair(nrtlVle_, i, j, swapped);
    if (!p) return std::nullopt;
    if (swapped) return NrtlParameters{p->aji, p->bji, p->aij, p->bij, p->alpha};
    return NrtlParameters{p->aij, p->bij, p->aji, p->bji, p->alpha};
}

bool ComponentDatabase::nrtlFromLiquidSet(const std::string& i, const std::string& j, NrtlSet set) const {
    bool swapped = false;
    return set == NrtlSet::PreferLiquid && findPair(nrtlLle_, i, j, swapped) != nullptr;
}

std::optional<UniquacParameters> ComponentDatabase::uniquac(const std::string& i, const std::string& j) const {
    bool swapped = false;
    const Pair* p = findPair(uniquac_, i, j, swapped);
    if (!p) return std::nullopt;
    if (swapped) return UniquacParameters{p->aji, p->bji, p->aij, p->bij};
    return UniquacParameters{p->aij, p->bij, p->aji, p->bji};
}

std::optional<double> ComponentDatabase::kij(const std::string& i, const std::string& j) const {
    bool swapped = false;
    const Pair* p = findPair(kij_, i, j, swapped);
    if (!p) return std::nullopt;
    return p->aij;
}

}  // namespace engine
