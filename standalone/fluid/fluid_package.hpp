#pragma once
// The flowsheet's fluid package of the standalone host: a property package of the
// thermodynamic engine over a list of components of the component database. Its fluids
// exchange temperatures in degrees Celsius and pressures in kPa with the extension; the
// engine works in SI units inside.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/unknown.hpp"
#include "engine/pair_sources.hpp"
#include "host/fluid.hpp"
#include "standalone/objects/calculation_notes.hpp"

namespace engine {
class ComponentDatabase;
}

namespace standalone {

using ComponentData = std::shared_ptr<const engine::ComponentDatabase>;

using TraceSink = std::function<void(const std::string&)>;

// No name of the database comes near it; a longer name is refused before any lookup, so
// that the message naming it (and the closest names) stays short whatever was sent.
inline constexpr std::size_t kMaxComponentNameBytes = 256;

class FlowsheetFluidPackage : public com::Object<host::FluidPackage> {
public:
    // Resolves every component name (display name, the same ignoring case, id or CAS
    // number) to its display name. An unknown property package or component throws
    // std::invalid_argument with a message that names it and lists the closest names; so
    // does a name longer than kMaxComponentNameBytes (quoted by an excerpt).
    // `trace` receives the package's caveats for the trace window (acetic acid's
    // association, a variant's range), each once; where each pair's parameters come from
    // is said per calculation instead (takeCalculationNotes()). `data` is the component
    // database with the user's parameter files (componentData()); null: the installation's
    // with those of DOVRANE_PARAMETERS.
    static com::Ptr<FlowsheetFluidPackage> create(const std::string& propertyPackage,
                                                  const std::vector<std::string>& components,
                                                  TraceSink trace = {}, ComponentData data = nullptr);

    com::Ptr<host::ComponentList> Components() override;
    std::string PropertyPackageName() override;

    // A new fluid of the package's components (what the container's CreateFluid hands out).
    com::Ptr<host::Fluid> createFluid();
    // Display names in package order.
    const std::vector<std::string>& componentNames() const;

    // What the package's fluids computed since the last call: one note per pair of the
    // components present together in their calculations (not of every component of the
    // package), and the range warnings of each component at the temperatures it was
    // used. nullopt when no fluid computed anything since. Called between calculations,
    // on the thread that drives the fluids.
    std::optional<CalculationNotes> takeCalculationNotes();
    // The notes of the pairs among those package positions, without computing anything.
    std::vector<PairNote> pairNotes(const std::vector<int>& positions) const;

    ~FlowsheetFluidPackage() override;

private:
    FlowsheetFluidPackage();
    struct Impl;
    Impl* impl_;
    friend struct Impl;
};

// A property package and its components, by name.
struct PackageSpec {
    std::string propertyPackage;
    std::vector<std::string> components;
};
// The fluid package of the main job: NRTL over water, the lower alcohols, acetone, ethyl
// acetate and the aromatics (database display names).
PackageSpec defaultPackageSpec();

// The property packages the engine offers, by the names PropertyPackageName reports.
std::vector<std::string> propertyPackageNames();
// Display names of every component of the database, in file order.
std::vector<std::string> databaseComponentNames();
// The component database packages are built from: the installed databank with the
// user's parameter files on top (nullopt: those of DOVRANE_PARAMETERS; given, they take
// the place of the environment's). Throws engine::DataFileError (a std::runtime_error)
// naming the file and line of a malformed parameter file or an unknown component in it.
ComponentData componentData(const std::optional<std::vector<std::string>>& parameterFiles = std::nullopt);
// The display names of the components named (display name in any letter case, id or CAS
// number), in the order given, through the component database alone: no package is
// built. Throws std::invalid_argument, as FlowsheetFluidPackage::create does, for an
// unknown component (the message lists the closest names) or one named twice.
std::vector<std::string> resolveComponentNames(const std::vector<std::string>& names);

}  // namespace standalone
