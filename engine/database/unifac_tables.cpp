#include "engine/database/unifac_tables.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/database/csv_table.hpp"

namespace engine {

namespace fs = std::filesystem;

const char* unifacName(UnifacVariant v) {
    switch (v) {
        case UnifacVariant::Original: return "UNIFAC";
        case UnifacVariant::Lle: return "UNIFAC-LLE";
        case UnifacVariant::Dortmund: return "UNIFAC (Dortmund)";
    }
    return "UNIFAC";
}

std::string_view unifacKey(UnifacVariant v) {
    switch (v) {
        case UnifacVariant::Original: return "VLE";
        case UnifacVariant::Lle: return "LLE";
        case UnifacVariant::Dortmund: return "DORTMUND";
    }
    return "VLE";
}

namespace {

// The variant a row's `variant` cell names. The rows of a file come in runs of one
// variant: the last answer is tried first.
class VariantColumn {
public:
    VariantColumn(const CsvTable& t, std::size_t column) : t_(t), column_(column) {}
    UnifacVariant operator()(std::size_t row) {
        const std::string_view key = t_.text(row, column_);
        if (key == unifacKey(last_)) return last_;
        for (auto v : kUnifacVariants)
            if (key == unifacKey(v)) return last_ = v;
        t_.fail(row, fmt::format("unknown UNIFAC variant \"{}\" (known: VLE, LLE, DORTMUND)", key));
    }

private:
    const CsvTable& t_;
    std::size_t column_;
    UnifacVariant last_ = UnifacVariant::Original;
};

int integer(const CsvTable& t, std::size_t row, std::size_t column) {
    // Most cells are plain digits; anything else is read as a number first ("16.0" is 16).
    const std::string_view text = t.text(row, column);
    int plain = 0;
    if (const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), plain);
        ec == std::errc() && end == text.data() + text.size() && plain >= 0)
        return plain;
    const double v = t.number(row, column);
    if (v != static_cast<double>(static_cast<int>(v)) || v < 0)
        t.fail(row, fmt::format("\"{}\" is not a group number", t.text(row, column)));
    return static_cast<int>(v);
}

}  // namespace

std::uint64_t UnifacTables::key(int mainI, int mainJ) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mainI)) << 32) |
           static_cast<std::uint32_t>(mainJ);
}

UnifacTables UnifacTables::load(const std::string& folder,
                                const std::function<std::optional<std::size_t>(std::string_view)>& componentIndex,
                                std::size_t components) {
    return assign(read(folder), componentIndex, components);
}

UnifacTables::Files UnifacTables::read(const std::string& folder) {
    Files files;
    UnifacTables& out = files.tables;
    const fs::path dir(folder);
    if (const fs::path path = dir / "unifac_subgroups.csv"; fs::exists(path)) {
        const CsvTable t = CsvTable::load(path.string());
        t.requireColumns({"variant", "subgroup_id", "subgroup_name", "main_group_id", "main_group_name", "R", "Q"});
        const std::size_t cVariant = t.column("variant"), cId = t.column("subgroup_id"),
                          cName = t.column("subgroup_name"), cMain = t.column("main_group_id"),
                          cMainName = t.column("main_group_name"), cR = t.column("R"), cQ = t.column("Q");
        VariantColumn variantOf(t, cVariant);
        for (std::size_t r = 0; r < t.rows(); ++r) {
            Variant& v = out.variants_[static_cast<std::size_t>(variantOf(r))];
            UnifacSubgroup s;
            s.id = integer(t, r, cId);
            s.name = t.text(r, cName);
            s.mainGroup = integer(t, r, cMain);
            s.mainGroupName = t.text(r, cMainName);
            s.r = t.number(r, cR);
            s.q = t.number(r, cQ);
            if (!(s.r > 0.0) || !(s.q >= 0.0)) t.fail(r, "R must be positive and Q not negative");
            if (!v.subgroupIndex.emplace(s.id, v.subgroups.size()).second)
                t.fail(r, fmt::format("subgroup {} appears twice", s.id));
            v.subgroups.push_back(std::move(s));
        }
    }

    if (const fs::path path = dir / "unifac_interactions.csv"; fs::exists(path)) {
        const CsvTable t = CsvTable::load(path.string());
        t.requireColumns({"variant", "main_group_i", "main_group_j", "a_ij_K", "b_ij", "c_ij_per_K"});
        const std::size_t cVariant = t.column("variant"), cI = t.column("main_group_i"),
                          cJ = t.column("main_group_j"), cA = t.column("a_ij_K"), cB = t.column("b_ij"),
                          cC = t.column("c_ij_per_K");
        VariantColumn variantOf(t, cVariant);
        for (std::size_t r = 0; r < t.rows(); ++r) {
            const UnifacVariant variant = variantOf(r);
            Variant& v = out.variants_[static_cast<std::size_t>(variant)];
            const int i = integer(t, r, cI), j = integer(t, r, cJ);
            if (i == j) t.fail(r, "a main group has no parameter with itself");
            UnifacInteraction p;
            p.a = t.number(r, cA);
            p.b = t.number(r, cB, 0.0);
            p.c = t.number(r, cC, 0.0);
            if (variant != UnifacVariant::Dortmund && (p.b != 0.0 || p.c != 0.0))
                t.fail(r, "only the Dortmund variant has b and c");
            if (!v.interactions.emplace(key(i, j), p).second)
                t.fail(r, fmt::format("the parameter of main groups {} and {} appears twice", i, j));
        }
    }

    if (const fs::path path = dir / "component_unifac_groups.csv"; fs::exists(path))
        files.groups = std::make_shared<CsvTable>(CsvTable::load(path.string()));
    return files;
}

UnifacTables UnifacTables::assign(Files files,
                                  const std::function<std::optional<std::size_t>(std::string_view)>& componentIndex,
                                  std::size_t components) {
    UnifacTables out = std::move(files.tables);
    for (auto& v : out.variants_) v.groups.resize(components);
    if (files.groups) {
        const CsvTable& t = *files.groups;
        t.requireColumns({"component_id", "variant", "subgroup_id", "count"});
        const std::size_t cId = t.column("component_id"), cVariant = t.column("variant"),
                          cSub = t.column("subgroup_id"), cCount = t.column("count");
        VariantColumn variantOf(t, cVariant);
        // A component's rows follow one another: its id is looked up once per run of them.
        std::string_view lastId;
        std::optional<std::size_t> component;
        for (std::size_t r = 0; r < t.rows(); ++r) {
            const std::string_view id = t.text(r, cId);
            if (r == 0 || id != lastId) component = componentIndex(id);
            lastId = id;
            if (!component) continue;  // a component this database does not hold
            Variant& v = out.variants_[static_cast<std::size_t>(variantOf(r))];
            const int sub = integer(t, r, cSub);
            if (!v.subgroupIndex.contains(sub))
                t.fail(r, fmt::format("subgroup {} is not in unifac_subgroups.csv for {}", sub,
                                      t.text(r, cVariant)));
            const double count = t.number(r, cCount);
            if (!(count >= 0.0)) t.fail(r, "the count must not be negative");
            if (count == 0.0) continue;  // a group listed as absent
            auto& list = v.groups[*component];
            for (const auto& g : list)
                if (g.subgroup == sub) t.fail(r, fmt::format("subgroup {} is given twice for this component", sub));
            list.push_back({sub, count});
        }
    }
    return out;
}

const UnifacSubgroup* UnifacTables::subgroup(UnifacVariant v, int id) const {
    const Variant& t = table(v);
    const auto it = t.subgroupIndex.find(id);
    return it == t.subgroupIndex.end() ? nullptr : &t.subgroups[it->second];
}

const UnifacInteraction* UnifacTables::interaction(UnifacVariant v, int mainI, int mainJ) const {
    const Variant& t = table(v);
    const auto it = t.interactions.find(key(mainI, mainJ));
    return it == t.interactions.end() ? nullptr : &it->second;
}

std::span<const GroupCount> UnifacTables::groups(UnifacVariant v, std::size_t component) const {
    const Variant& t = table(v);
    if (component >= t.groups.size()) return {};
    return t.groups[component];
}

std::vector<UnifacGap> UnifacTables::missing(UnifacVariant v, std::span<const std::size_t> components) const {
    std::vector<UnifacGap> gaps;
    // The main groups present, each with its name, in the order met.
    std::vector<const UnifacSubgroup*> mains;
    for (std::size_t c : components) {
        const auto g = groups(v, c);
        if (g.empty()) {
            UnifacGap gap;
            gap.kind = UnifacGap::Kind::NoGroups;
            gap.component = c;
            gaps.push_back(gap);
            continue;
        }
        for (const auto& count : g) {
            const UnifacSubgroup* s = subgroup(v, count.subgroup);
            if (std::none_of(mains.begin(), mains.end(), [&](auto* m) { return m->mainGroup == s->mainGroup; }))
                mains.push_back(s);
        }
    }
    for (std::size_t a = 0; a < mains.size(); ++a)
        for (std::size_t b = a + 1; b < mains.size(); ++b) {
            const int i = mains[a]->mainGroup, j = mains[b]->mainGroup;
            if (interaction(v, i, j) && interaction(v, j, i)) continue;
            UnifacGap gap;
            gap.kind = UnifacGap::Kind::NoParameter;
            gap.mainI = mains[a]->mainGroupName;
            gap.mainJ = mains[b]->mainGroupName;
            gap.mainIdI = i;
            gap.mainIdJ = j;
            gaps.push_back(std::move(gap));
        }
    return gaps;
}

}  // namespace engine
