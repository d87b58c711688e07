#pragma once
// The component database: pure-component constants, binary interaction parameters and
// the UNIFAC group tables, loaded from the CSV files of the data folder (components.csv,
// nrtl.csv, nrtl_lle_derived.csv, uniquac.csv, kij.csv, unifac_subgroups.csv,
// unifac_interactions.csv, component_unifac_groups.csv), plus the user's own parameter
// files, whose rows win over the shipped ones. Immutable once loaded; one instance is
// shared by every caller of the process.
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/database/component.hpp"
#include "engine/database/csv_table.hpp"
#include "engine/database/unifac_tables.hpp"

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

// The kinds of binary-parameter table, each the format of one shipped file.
enum class PairTable {
    NrtlVle,     // nrtl.csv
    NrtlLiquid,  // nrtl_lle_derived.csv
    Uniquac,     // uniquac.csv
    Kij,         // kij.csv
};

// One row of a binary-parameter file, as read; (i, j) as in the row.
struct PairRecord {
    PairTable table = PairTable::NrtlVle;
    std::size_t i = 0, j = 0;  // database positions
    double aij = 0, bij = 0, aji = 0, bji = 0, alpha = 0;  // k_ij in aij for Kij
    std::string source;        // the row's `source` column
    std::string sourceDetail;  // its `source_detail` column ("" where the file has none)
    std::string file;          // the file it was read from, and the row's line
    std::size_t line = 0;
    bool user = false;  // from the user's own parameter files
};

class ComponentDatabase {
public:
    // Loads components from `componentsFile` and every other table from
    // `parameterFolder`; a missing parameter file means no parameters of that kind.
    // Throws DataFileError naming the file, the line and the fault when a file is
    // malformed (a components file must hold every column the engine reads and at least
    // one component).
    static std::shared_ptr<const ComponentDatabase> load(const std::string& componentsFile,
                                                         const std::string& parameterFolder);
    // The database of the installation, loaded once: components from the file named by the
    // environment variable DOVRANE_COMPONENTS if set, otherwise from defaultDataFolder();
    // the other tables from defaultDataFolder() unless the components file's own folder
    // holds an nrtl.csv; then the parameter files named by DOVRANE_PARAMETERS
    // (userParameterFilesFromEnvironment()) on top.
    static std::shared_ptr<const ComponentDatabase> shared();
    // The same databank without the files of DOVRANE_PARAMETERS, loaded once: what a tool
    // given its own parameter files puts them on (withParameters), so that its files
    // replace the environment's instead of clashing with them.
    static std::shared_ptr<const ComponentDatabase> installed();
    // data/thermo under dataRoot() (database/data_root.hpp): $DOVRANE_DATA_DIR, beside the
    // program or library in a build tree, share/dovrane under the install prefix.
    static std::string defaultDataFolder();
    // The files of DOVRANE_PARAMETERS, a list separated by ':' (empty entries skipped).
    static std::vector<std::string> userParameterFilesFromEnvironment();

    // This database with the user's parameter files on top: each file is in the format of
    // nrtl.csv, uniquac.csv or kij.csv (its header says which; only the columns i, j and
    // the parameters are needed), and its rows replace the shipped parameters of their
    // pairs for the packages of that model (an NRTL row also replaces the liquid-liquid
    // set of "NRTL-LLE"). i and j name components as a package does (display name in any
    // case, id or CAS number). A file that cannot be read or is malformed, an unknown
    // component or a pair given twice throws DataFileError naming the file and line.
    // Files given later add to earlier ones. The shipped tables are shared, not copied.
    std::shared_ptr<const ComponentDatabase> withParameters(const std::vector<std::string>& files) const;

    const std::vector<Component>& components() const;
    const Component& component(std::size_t index) const { return components().at(index); }
    std::vector<std::string> displayNames() const;

    // Index of the component named by its display name, the same ignoring case, its id or
    // its CAS number; throws UnknownComponentError.
    std::size_t resolve(const std::string& name) const;
    std::optional<std::size_t> find(std::string_view name) const;

    // Parameters oriented as (i, j) given by component ids; empty when the pair has none.
    std::optional<NrtlParameters> nrtl(const std::string& i, const std::string& j, NrtlSet set) const;
    std::optional<UniquacParameters> uniquac(const std::string& i, const std::string& j) const;
    std::optional<double> kij(const std::string& i, const std::string& j) const;
    // Whether the pair's NRTL set comes from the liquid-liquid file under `set`.
    bool nrtlFromLiquidSet(const std::string& i, const std::string& j, NrtlSet set) const;

    // The row that gives the pair (database positions) its parameters under `set`, the
    // user's first; `swapped` tells that the row lists them as (j, i). Null when none.
    const PairRecord* nrtlRecord(std::size_t i, std::size_t j, NrtlSet set, bool& swapped) const;
    const PairRecord* uniquacRecord(std::size_t i, std::size_t j, bool& swapped) const;
    const PairRecord* kijRecord(std::size_t i, std::size_t j, bool& swapped) const;

    const UnifacTables& unifac() const;

    // The user's parameter files on top of the shipped ones, in the order given.
    const std::vector<std::string>& userParameterFiles() const { return userFiles_; }

    struct Content;    // the shipped tables (defined in the source file)
    struct PairIndex;  // binary-parameter rows by pair (defined in the source file)

private:
    const PairRecord* lookup(PairTable table, std::size_t i, std::size_t j, bool& swapped) const;
    std::shared_ptr<const Content> content_;
    std::shared_ptr<const PairIndex> user_;  // null without user files
    std::vector<std::string> userFiles_;
};

}  // namespace engine
