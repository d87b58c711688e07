#pragma once
// The UNIFAC group-contribution tables of three variants: subgroups (R, Q, main group),
// main-group interaction parameters, and each component's subgroup counts. Read from
// unifac_subgroups.csv, unifac_interactions.csv and component_unifac_groups.csv of the
// data folder; immutable once loaded.
//
// A main-group pair without a row has no published parameter. It is never taken as 0:
// components whose groups need it cannot be predicted by that variant (missing()).
#include <array>
#include <cstddef>
#include <memory>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class UnifacVariant {
    Original,  // original UNIFAC for vapour-liquid equilibria; psi = exp(-a/T)
    Lle,       // UNIFAC-LLE (Magnussen et al. 1981), fitted to liquid-liquid data; psi = exp(-a/T)
    Dortmund,  // modified UNIFAC (Dortmund): psi = exp(-(a + b T + c T^2)/T), r^(3/4) combinatorial
};
inline constexpr std::array<UnifacVariant, 3> kUnifacVariants = {UnifacVariant::Original, UnifacVariant::Lle,
                                                                 UnifacVariant::Dortmund};

// The variant's name as users see it: "UNIFAC", "UNIFAC-LLE", "UNIFAC (Dortmund)" (also
// the names of the property packages over it).
const char* unifacName(UnifacVariant v);
// The variant's key in the data files: "VLE", "LLE", "DORTMUND".
std::string_view unifacKey(UnifacVariant v);

struct UnifacSubgroup {
    int id = 0;
    std::string name;
    int mainGroup = 0;
    std::string mainGroupName;
    double r = 0, q = 0;  // van der Waals volume and area, dimensionless
};

// psi_mn = exp(-(a + b T + c T^2) / T) between main groups; b = c = 0 but for Dortmund.
struct UnifacInteraction {
    double a = 0;  // K
    double b = 0;  // -
    double c = 0;  // 1/K
};

struct GroupCount {
    int subgroup = 0;
    double count = 0;
};

// Why components cannot be predicted by a variant.
struct UnifacGap {
    enum class Kind { NoGroups, NoParameter };
    Kind kind = Kind::NoGroups;
    std::size_t component = 0;       // NoGroups: the component without an assignment
    std::string mainI, mainJ;        // NoParameter: the main groups (names) of the missing a_IJ
    int mainIdI = 0, mainIdJ = 0;
};

class UnifacTables {
public:
    UnifacTables() = default;
    // Reads the three files of `folder`; a missing file means no data of that kind.
    // `componentIndex` maps a component id to its database position (rows of components
    // the database does not hold are skipped). Throws DataFileError naming the file and
    // line of a malformed row.
    static UnifacTables load(const std::string& folder,
                             const std::function<std::optional<std::size_t>(std::string_view)>& componentIndex,
                             std::size_t components);
    // load() in two steps, so that the files can be read while the components are: read()
    // needs no component (the subgroups, the parameters, and the group assignments' file
    // parsed); assign() matches the assignments to the components. Each throws what
    // load() throws at that step.
    struct Files;
    static Files read(const std::string& folder);
    static UnifacTables assign(Files files,
                               const std::function<std::optional<std::size_t>(std::string_view)>& componentIndex,
                               std::size_t components);

    const UnifacSubgroup* subgroup(UnifacVariant v, int id) const;
    const UnifacInteraction* interaction(UnifacVariant v, int mainI, int mainJ) const;
    // The component's subgroups; empty when the variant has no assignment for it.
    std::span<const GroupCount> groups(UnifacVariant v, std::size_t component) const;

    // What keeps these components (database positions) from being predicted together:
    // components without groups, then every main-group pair among their groups lacking a
    // parameter in either direction (each pair once, in the order met). Empty when the
    // variant can describe every mixture of them.
    std::vector<UnifacGap> missing(UnifacVariant v, std::span<const std::size_t> components) const;

private:
    struct Variant {
        std::vector<UnifacSubgroup> subgroups;
        std::unordered_map<int, std::size_t> subgroupIndex;
        std::unordered_map<std::uint64_t, UnifacInteraction> interactions;
        std::vector<std::vector<GroupCount>> groups;  // per component
    };
    static std::uint64_t key(int mainI, int mainJ);
    const Variant& table(UnifacVariant v) const { return variants_[static_cast<std::size_t>(v)]; }
    std::array<Variant, 3> variants_;
};

class CsvTable;

struct UnifacTables::Files {
    UnifacTables tables;                // subgroups and interaction parameters
    std::shared_ptr<CsvTable> groups;  // component_unifac_groups.csv, or null without one
};

}  // namespace engine
