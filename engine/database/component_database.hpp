#pragma once
// The component database: pure-component constants and binary interaction parameters,
// loaded from the CSV files of the data folder (components.csv, nrtl.csv,
// nrtl_lle_derived.csv, uniquac.csv, kij.csv). Immutable once loaded.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/database/component.hpp"

namespace engine {

// A name that resolves to no component; the message lists the closest known names.
class UnknownComponentError : public std::invalid_argument {
public:
    UnknownComponentError(const std::string& name, const std::vector<std::string>& closest);
    const std::string& name() const { return name_; }
    const std::vector<std::string>& closest() const { return closest_; }

private:
    std::string name_;
    std::vector<std::string> closest_;
};

// NRTL parameters of one ordered pair (i, j): tau_ij = aij + bij/T, tau_ji = aji + bji/T.
struct NrtlParameters {
    double aij = 0, bij = 0, aji = 0, bji = 0, alpha = 0;
};
// UNIQUAC: tau_ij = exp(aij + bij/T), tau_ji = exp(aji + bji/T).
struct UniquacParameters {
    double aij = 0, bij = 0, aji = 0, bji = 0;
};

enum class NrtlSet {
    Vle,           // the recommended vapour-liquid sets of nrtl.csv
    PreferLiquid,  // the liquid-liquid sets of nrtl_lle_derived.csv where a pair has one
};

class ComponentDatabase {
public:
    // Loads components from `componentsFile` and the interaction files from
    // `parameterFolder`. A missing interaction file means no parameters of that kind.
    // Throws std::runtime_error with the file and row when a file is malformed.
    static std::shared_ptr<const ComponentDatabase> load(const std::string& componentsFile,
                                                         const std::string& parameterFolder);
    // The database of the installation, loaded once: components from the file named by the
    // environment variable DOVRANE_COMPONENTS if set, otherwise from defaultDataFolder();
    // interaction parameters from defaultDataFolder() unless the components file's own
    // folder holds them.
    static std::shared_ptr<const ComponentDatabase> shared();
    // $DOVRANE_DATA_DIR/data/thermo if the variable is set, otherwise data/thermo beside
    // the running executable.
    static std::string defaultDataFolder();

    const std::vector<Component>& components() const { return components_; }
    const Component& component(std::size_t index) const { return components_.at(index); }
    std::vector<std::string> displayNames() const;

    // Index of the component named by its display name, the same ignoring case, its id or
    // its CAS number; throws UnknownComponentError.
    std::size_t resolve(const std::string& name) const;
    std::optional<std::size_t> find(const std::string& name) const;

    // Parameters oriented as (i, j) given by component ids; empty when the pair has none.
    std::optional<NrtlParameters> nrtl(const std::string& i, const std::string& j, NrtlSet set) const;
    std::optional<UniquacParameters> uniquac(const std::string& i, const std::string& j) const;
    std::optional<double> kij(const std::string& i, const std::string& j) const;
    // Whether the pair's NRTL set comes from the liquid-liquid file under `set`.
    bool nrtlFromLiquidSet(const std::string& i, const std::string& j, NrtlSet set) const;

private:
    struct Pair {
        std::string i, j;
        double aij = 0, bij = 0, aji = 0, bji = 0, alpha = 0;
    };
    static const Pair* findPair(const std::vector<Pair>& pairs, const std::string& i, const std::string& j,
                                bool& swapped);

    std::vector<Component> components_;
    std::vector<Pair> nrtlVle_, nrtlLle_, uniquac_, kij_;
};

}  // namespace engine
