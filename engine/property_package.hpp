#pragma once
// A property package: a named model over a list of database components, with the notes
// its construction produced (pairs without parameters, data caveats).
#include <memory>
#include <string>
#include <vector>

#include "engine/database/component_database.hpp"
#include "engine/models/thermo_model.hpp"

namespace engine {

// The package names, as a fluid package reports them.
inline constexpr const char* kPackagePengRobinson = "Peng-Robinson";
inline constexpr const char* kPackageSrk = "SRK";
inline constexpr const char* kPackageNrtl = "NRTL";
inline constexpr const char* kPackageNrtlLle = "NRTL-LLE";
inline constexpr const char* kPackageUniquac = "UNIQUAC";
inline constexpr const char* kPackageIdeal = "Ideal";

std::vector<std::string> packageNames();

struct PropertyPackage {
    std::string name;
    std::vector<Component> components;
    // The model; clone() it for each fluid.
    std::shared_ptr<const ThermoModel> model;
    // One line each, for the trace window.
    std::vector<std::string> notes;
};

// Resolves the package name (exactly, or ignoring case) and each component name through
// the database. Throws std::invalid_argument naming what is unknown and the closest
// known names; a component named twice is an error too.
PropertyPackage makePackage(const ComponentDatabase& db, const std::string& packageName,
                            const std::vector<std::string>& componentNames);

}  // namespace engine
