#include "engine/database/component_database.hpp"
#include "engine/database/data_root.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "engine/database/closest_names.hpp"
#include "engine/database/name_case.hpp"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr double kGramsPerKilogram = 1000.0;
constexpr std::size_t kSuggestions = 3;
constexpr char kPathListSeparator = ':';
constexpr std::size_t kPairTables = 4;

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", \"" : "\"") + names[i] + "\"";
    return out;
}

// The columns of components.csv the engine reads, by position; a components file must
// have them all.
struct ComponentColumns {
    std::size_t id, displayName, name, formula, cas, mw, tc, pc, omega, tb, r, q;
    std::size_t dA, dB, dC, dD, dE, dMin, dMax;
    std::size_t aA, aB, aC, aMin, aMax;

    explicit ComponentColumns(const CsvTable& t) {
        t.requireColumns({"id", "display_name", "name", "formula", "CAS", "MW_g_per_mol", "Tc_K", "Pc_Pa", "omega",
                          "Tb_K", "uniquac_r", "uniquac_q", "psat101_A", "psat101_B", "psat101_C", "psat101_D",
                          "psat101_E", "psat101_Tmin_K", "psat101_Tmax_K", "antoine_A", "antoine_B", "antoine_C",
                          "antoine_Tmin_K", "antoine_Tmax_K"});
        id = t.column("id");
        displayName = t.column("display_name");
        name = t.column("name");
        formula = t.column("formula");
        cas = t.column("CAS");
        mw = t.column("MW_g_per_mol");
        tc = t.column("Tc_K");
        pc = t.column("Pc_Pa");
        omega = t.column("omega");
        tb = t.column("Tb_K");
        r = t.column("uniquac_r");
        q = t.column("uniquac_q");
        dA = t.column("psat101_A");
        dB = t.column("psat101_B");
        dC = t.column("psat101_C");
        dD = t.column("psat101_D");
        dE = t.column("psat101_E");
        dMin = t.column("psat101_Tmin_K");
        dMax = t.column("psat101_Tmax_K");
        aA = t.column("antoine_A");
        aB = t.column("antoine_B");
        aC = t.column("antoine_C");
        aMin = t.column("antoine_Tmin_K");
        aMax = t.column("antoine_Tmax_K");
    }
};

Component readComponent(const CsvTable& t, const ComponentColumns& k, std::size_t r) {
    Component c;
    c.id = t.text(r, k.id);
    c.displayName = t.text(r, k.displayName);
    c.name = t.text(r, k.name);
    c.formula = t.text(r, k.formula);
    c.cas = t.text(r, k.cas);
    if (c.id.empty() || c.displayName.empty()) t.fail(r, "the component has no id or display_name");
    c.molarMass = t.number(r, k.mw) / kGramsPerKilogram;
    c.tc = t.number(r, k.tc);
    c.pc = t.number(r, k.pc);
    c.omega = t.number(r, k.omega);
    c.tb = t.number(r, k.tb, 0.0);
    c.uniquacR = t.number(r, k.r, 0.0);
    c.uniquacQ = t.number(r, k.q, 0.0);
    if (!t.blank(r, k.dA)) {
        Dippr101 d;
        d.a = t.number(r, k.dA);
        d.b = t.number(r, k.dB, 0.0);
        d.c = t.number(r, k.dC, 0.0);
        d.d = t.number(r, k.dD, 0.0);
        d.e = t.number(r, k.dE, 0.0);
        d.tMin = t.number(r, k.dMin);
        d.tMax = t.number(r, k.dMax);
        if (!(d.tMin > 0.0) || !(d.tMax > d.tMin)) t.fail(r, "the DIPPR-101 range needs 0 < Tmin < Tmax");
        c.dippr = d;
    }
    if (!t.blank(r, k.aA)) {
        Antoine a;
        a.a = t.number(r, k.aA);
        a.b = t.number(r, k.aB);
        a.c = t.number(r, k.aC, 0.0);
        a.tMin = t.number(r, k.aMin);
        a.tMax = t.number(r, k.aMax);
        if (!(a.tMin > 0.0) || !(a.tMax > a.tMin) || !(a.tMin + a.c > 0.0))
            t.fail(r, "the Antoine range needs 0 < Tmin < Tmax and Tmin + C > 0");
        c.antoine = a;
    }
    if (!c.dippr && !c.antoine)
        t.fail(r, fmt::format("component \"{}\" has no vapour-pressure correlation", c.displayName));
    if (!(c.tc > 0) || !(c.pc > 0) || !(c.molarMass > 0))
        t.fail(r, fmt::format("component \"{}\" needs positive MW, Tc and Pc", c.displayName));
    return c;
}

std::uint64_t pairKey(std::size_t i, std::size_t j) {
    if (i > j) std::swap(i, j);
    return (static_cast<std::uint64_t>(i) << 32) | static_cast<std::uint64_t>(j);
}

const char* tableName(PairTable t) {
    switch (t) {
        case PairTable::NrtlVle: return "NRTL";
        case PairTable::NrtlLiquid: return "NRTL";
        case PairTable::Uniquac: return "UNIQUAC";
        case PairTable::Kij: return "k_ij";
    }
    return "";
}
}  // namespace

// The rows of the binary-parameter tables, each findable by its unordered pair.
struct ComponentDatabase::PairIndex {
    std::array<std::vector<PairRecord>, kPairTables> rows;
    std::array<std::unordered_map<std::uint64_t, std::size_t>, kPairTables> byPair;

    const PairRecord* find(PairTable t, std::size_t i, std::size_t j) const {
        const auto k = static_cast<std::size_t>(t);
        const auto it = byPair[k].find(pairKey(i, j));
        return it == byPair[k].end() ? nullptr : &rows[k][it->second];
    }
    // Adds the row; false when its pair is already there.
    bool add(PairRecord r) {
        const auto k = static_cast<std::size_t>(r.table);
        if (!byPair[k].emplace(pairKey(r.i, r.j), rows[k].size()).second) return false;
        rows[k].push_back(std::move(r));
        return true;
    }
};

// Hashing by string_view, so that a lookup by a cell of a table builds no string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;

struct ComponentDatabase::Content {
    std::vector<Component> components;
    NameIndex byDisplayName, byLowerName, byCas;
    PairIndex pairs;
    UnifacTables unifac;

    std::optional<std::size_t> find(std::string_view name) const {
        if (auto it = byDisplayName.find(name); it != byDisplayName.end()) return it->second;
        // Ids are lower case already: most lookups need no lower-cased copy.
        if (auto it = byLowerName.find(name); it != byLowerName.end()) return it->second;
        if (auto it = byLowerName.find(lowerCase(std::string(name))); it != byLowerName.end()) return it->second;
        if (auto it = byCas.find(name); it != byCas.end()) return it->second;
        return std::nullopt;
    }
};

namespace {

struct PairFormat {
    PairTable table;
    bool twoSided;  // a_ij, b_ij_K, a_ji, b_ji_K
    bool alpha;
};

// Reads the parameters of one row of a pair table into `r` (already holding i and j).
void readParameters(const CsvTable& t, std::size_t row, const PairFormat& f, PairRecord& r) {
    if (f.twoSided) {
        r.aij = t.number(row, "a_ij", 0.0);
        r.bij = t.number(row, "b_ij_K", 0.0);
        r.aji = t.number(row, "a_ji", 0.0);
        r.bji = t.number(row, "b_ji_K", 0.0);
    } else {
        r.aij = t.number(row, "kij");
    }
    if (f.alpha) r.alpha = t.number(row, "alpha");
    if (t.hasColumn("source")) r.source = t.text(row, "source");
    if (t.hasColumn("source_detail")) r.sourceDetail = t.text(row, "source_detail");
    r.file = t.origin();
    r.line = t.line(row);
}

void requirePairColumns(const CsvTable& t, const PairFormat& f) {
    std::vector<std::string_view> columns{"i", "j"};
    if (f.twoSided) columns.insert(columns.end(), {"a_ij", "b_ij_K", "a_ji", "b_ji_K"});
    else columns.push_back("kij");
    if (f.alpha) columns.push_back("alpha");
    t.requireColumns(columns);
}

// A row of nrtl.csv that is one of the alternative sets of its pair, not the recommended one.
bool notRecommended(const CsvTable& t, std::size_t row) {
    return t.hasColumn("recommended") && t.text(row, "recommended") != "Y";
}

// A shipped table: rows of components the database does not hold are skipped (a user's
// components file may hold fewer); a pair given twice is a fault of the file.
void readShippedPairs(const fs::path& path, const PairFormat& f, const ComponentDatabase::Content& c,
                      ComponentDatabase::PairIndex& index) {
    if (!fs::exists(path)) return;
    const CsvTable t = CsvTable::load(path.string());
    requirePairColumns(t, f);
    for (std::size_t row = 0; row < t.rows(); ++row) {
        if (f.table == PairTable::NrtlVle && notRecommended(t, row)) continue;
        const auto i = c.find(t.text(row, "i")), j = c.find(t.text(row, "j"));
        if (!i || !j) continue;
        PairRecord r;
        r.table = f.table;
        r.i = *i;
        r.j = *j;
        readParameters(t, row, f, r);
        if (r.i == r.j) t.fail(row, "a pair needs two different components");
        if (!index.add(std::move(r))) t.fail(row, "the pair is given twice");
    }
}

const PairFormat kNrtlFormat{PairTable::NrtlVle, true, true};
const PairFormat kUniquacFormat{PairTable::Uniquac, true, false};
const PairFormat kKijFormat{PairTable::Kij, false, false};

}  // namespace

UnknownComponentError::UnknownComponentError(const std::string& name, const std::vector<std::string>& closest)
    : std::invalid_argument(fmt::format("unknown component \"{}\"; closest known names: {}", name, joined(closest))),
      name_(name),
      closest_(closest) {}

std::shared_ptr<const ComponentDatabase> ComponentDatabase::load(const std::string& componentsFile,
                                                                 const std::string& parameterFolder) {
    auto content = std::make_shared<Content>();
    {
        const CsvTable comps = CsvTable::load(componentsFile);
        const ComponentColumns columns(comps);
        if (comps.rows() == 0) throw DataFileError(fmt::format("{}: the file holds no components", componentsFile));
        content->components.reserve(comps.rows());
        for (std::size_t r = 0; r < comps.rows(); ++r) {
            Component c = readComponent(comps, columns, r);
            const std::size_t at = content->components.size();
            if (content->find(c.id) || content->find(c.displayName)) comps.fail(r, fmt::format("component \"{}\" appears twice", c.displayName));
            content->byDisplayName.emplace(c.displayName, at);
            content->byLowerName.emplace(lowerCase(c.displayName), at);
            content->byLowerName.emplace(lowerCase(c.id), at);
            if (!c.cas.empty()) content->byCas.emplace(c.cas, at);
            content->components.push_back(std::move(c));
        }
    }
    const fs::path folder(parameterFolder);
    readShippedPairs(folder / "nrtl.csv", kNrtlFormat, *content, content->pairs);
    readShippedPairs(folder / "nrtl_lle_derived.csv", {PairTable::NrtlLiquid, true, true}, *content,
                     content->pairs);
    readShippedPairs(folder / "uniquac.csv", kUniquacFormat, *content, content->pairs);
    readShippedPairs(folder / "kij.csv", kKijFormat, *content, content->pairs);
    const Content& c = *content;
    content->unifac = UnifacTables::load(
        parameterFolder, [&c](std::string_view id) { return c.find(id); }, c.components.size());

    auto db = std::make_shared<ComponentDatabase>();
    db->content_ = std::move(content);
    return db;
}

std::shared_ptr<const ComponentDatabase> ComponentDatabase::withParameters(
    const std::vector<std::string>& files) const {
    auto index = user_ ? std::make_shared<PairIndex>(*user_) : std::make_shared<PairIndex>();
    const Content& c = *content_;
    for (const auto& file : files) {
        const CsvTable t = CsvTable::load(file);
        PairFormat f{};
        if (t.hasColumn("kij")) f = kKijFormat;
        else if (t.hasColumn("alpha")) f = kNrtlFormat;
        else if (t.hasColumn("a_ij") || t.hasColumn("b_ij_K")) f = kUniquacFormat;
        else
            throw DataFileError(fmt::format(
                "{}, line 1: not a parameter file: its header needs the columns of nrtl.csv (i, j, a_ij, b_ij_K, "
                "a_ji, b_ji_K, alpha), uniquac.csv (i, j, a_ij, b_ij_K, a_ji, b_ji_K) or kij.csv (i, j, kij)",
                file));
        requirePairColumns(t, f);
        for (std::size_t row = 0; row < t.rows(); ++row) {
            if (f.table == PairTable::NrtlVle && notRecommended(t, row)) continue;
            PairRecord r;
            r.table = f.table;
            r.user = true;
            for (auto [column, at] : {std::pair{"i", &r.i}, std::pair{"j", &r.j}}) {
                const std::string name(t.text(row, column));
                if (const auto k = c.find(name)) *at = *k;
                else
                    t.fail(row, UnknownComponentError(name, closestNames(name, displayNames(), kSuggestions)).what());
            }
            if (r.i == r.j) t.fail(row, "a pair needs two different components");
            readParameters(t, row, f, r);
            if (f.alpha && !(r.alpha > 0.0)) t.fail(row, "the NRTL alpha must be positive");
            if (const PairRecord* before = index->find(r.table, r.i, r.j))
                t.fail(row, fmt::format("the {} parameters of {} - {} are already given in {}, line {}",
                                        tableName(r.table), c.components[r.i].displayName,
                                        c.components[r.j].displayName, before->file, before->line));
            index->add(std::move(r));
        }
    }
    auto db = std::make_shared<ComponentDatabase>(*this);
    db->user_ = std::move(index);
    db->userFiles_.insert(db->userFiles_.end(), files.begin(), files.end());
    return db;
}

std::string ComponentDatabase::defaultDataFolder() {
    return (dataRoot() / "data" / "thermo").string();
}

std::vector<std::string> ComponentDatabase::userParameterFilesFromEnvironment() {
    std::vector<std::string> out;
    const char* list = std::getenv("DOVRANE_PARAMETERS");
    if (!list) return out;
    std::string_view rest(list);
    while (!rest.empty()) {
        const auto end = rest.find(kPathListSeparator);
        const auto item = rest.substr(0, end);
        if (!item.empty()) out.emplace_back(item);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return out;
}

std::shared_ptr<const ComponentDatabase> ComponentDatabase::installed() {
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

std::shared_ptr<const ComponentDatabase> ComponentDatabase::shared() {
    static std::once_flag once;
    static std::shared_ptr<const ComponentDatabase> db;
    std::call_once(once, [] {
        auto loaded = installed();
        if (const auto user = userParameterFilesFromEnvironment(); !user.empty()) loaded = loaded->withParameters(user);
        db = std::move(loaded);
    });
    return db;
}

const std::vector<Component>& ComponentDatabase::components() const { return content_->components; }

const UnifacTables& ComponentDatabase::unifac() const { return content_->unifac; }

std::vector<std::string> ComponentDatabase::displayNames() const {
    std::vector<std::string> out;
    out.reserve(components().size());
    for (const auto& c : components()) out.push_back(c.displayName);
    return out;
}

std::optional<std::size_t> ComponentDatabase::find(std::string_view name) const { return content_->find(name); }

std::size_t ComponentDatabase::resolve(const std::string& name) const {
    if (auto i = find(name)) return *i;
    throw UnknownComponentError(name, closestNames(name, displayNames(), kSuggestions));
}

const PairRecord* ComponentDatabase::lookup(PairTable table, std::size_t i, std::size_t j, bool& swapped) const {
    const PairRecord* r = nullptr;
    if (user_) r = user_->find(table, i, j);
    if (!r) r = content_->pairs.find(table, i, j);
    swapped = r && r->i != i;
    return r;
}

const PairRecord* ComponentDatabase::nrtlRecord(std::size_t i, std::size_t j, NrtlSet set, bool& swapped) const {
    // The user's NRTL rows win over both shipped NRTL tables.
    if (user_)
        if (const PairRecord* r = user_->find(PairTable::NrtlVle, i, j)) {
            swapped = r->i != i;
            return r;
        }
    if (set == NrtlSet::PreferLiquid)
        if (const PairRecord* r = content_->pairs.find(PairTable::NrtlLiquid, i, j)) {
            swapped = r->i != i;
            return r;
        }
    return lookup(PairTable::NrtlVle, i, j, swapped);
}

const PairRecord* ComponentDatabase::uniquacRecord(std::size_t i, std::size_t j, bool& swapped) const {
    return lookup(PairTable::Uniquac, i, j, swapped);
}

const PairRecord* ComponentDatabase::kijRecord(std::size_t i, std::size_t j, bool& swapped) const {
    return lookup(PairTable::Kij, i, j, swapped);
}

std::optional<NrtlParameters> ComponentDatabase::nrtl(const std::string& i, const std::string& j,
                                                      NrtlSet set) const {
    const auto a = find(i), b = find(j);
    if (!a || !b) return std::nullopt;
    bool swapped = false;
    const PairRecord* p = nrtlRecord(*a, *b, set, swapped);
    if (!p) return std::nullopt;
    if (swapped) return NrtlParameters{p->aji, p->bji, p->aij, p->bij, p->alpha};
    return NrtlParameters{p->aij, p->bij, p->aji, p->bji, p->alpha};
}

bool ComponentDatabase::nrtlFromLiquidSet(const std::string& i, const std::string& j, NrtlSet set) const {
    const auto a = find(i), b = find(j);
    if (!a || !b) return false;
    bool swapped = false;
    const PairRecord* p = nrtlRecord(*a, *b, set, swapped);
    return p && p->table == PairTable::NrtlLiquid;
}

std::optional<UniquacParameters> ComponentDatabase::uniquac(const std::string& i, const std::string& j) const {
    const auto a = find(i), b = find(j);
    if (!a || !b) return std::nullopt;
    bool swapped = false;
    const PairRecord* p = uniquacRecord(*a, *b, swapped);
    if (!p) return std::nullopt;
    if (swapped) return UniquacParameters{p->aji, p->bji, p->aij, p->bij};
    return UniquacParameters{p->aij, p->bij, p->aji, p->bji};
}

std::optional<double> ComponentDatabase::kij(const std::string& i, const std::string& j) const {
    const auto a = find(i), b = find(j);
    if (!a || !b) return std::nullopt;
    bool swapped = false;
    const PairRecord* p = kijRecord(*a, *b, swapped);
    if (!p) return std::nullopt;
    return p->aij;
}

}  // namespace engine
