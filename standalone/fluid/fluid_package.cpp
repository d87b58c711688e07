#include "standalone/fluid/fluid_package.hpp"

#include <algorithm>
#include <mutex>

#include "engine/database/component_database.hpp"
#include "engine/property_package.hpp"
#include "engine/range_warnings.hpp"
#include "standalone/fluid/calculation_record.hpp"
#include "standalone/fluid/flowsheet_fluid.hpp"
#include "standalone/fluid/fluid_objects.hpp"
#include "standalone/fluid/pair_note.hpp"
#include "standalone/json/bounded_json.hpp"

namespace standalone {

namespace {

void refuseOverlongNames(const std::vector<std::string>& names) {
    for (const auto& name : names)
        if (name.size() > kMaxComponentNameBytes)
            throw std::invalid_argument("a component name is longer than " + std::to_string(kMaxComponentNameBytes) +
                                        " bytes: " + quotedExcerpt(name));
}

bool isPairText(const engine::PropertyPackage& package, const std::string& note) {
    return std::any_of(package.pairs.begin(), package.pairs.end(),
                       [&](const engine::PairSource& s) { return s.text == note; });
}

}  // namespace

struct FlowsheetFluidPackage::Impl {
    engine::PropertyPackage package;
    TraceSink trace;  // where each fluid traces its failed saturations
    std::vector<std::string> names;
    com::Ptr<host::ComponentList> components;
    // One record per fluid handed out; a record whose fluid is gone is dropped once it
    // has been reported.
    std::mutex recordsLock;
    std::vector<std::shared_ptr<CalculationRecord>> records;
};

FlowsheetFluidPackage::FlowsheetFluidPackage() : impl_(new Impl) {}
FlowsheetFluidPackage::~FlowsheetFluidPackage() { delete impl_; }

com::Ptr<FlowsheetFluidPackage> FlowsheetFluidPackage::create(const std::string& propertyPackage,
                                                              const std::vector<std::string>& components,
                                                              TraceSink trace, ComponentData data) {
    refuseOverlongNames(components);
    if (propertyPackage.size() > kMaxComponentNameBytes)
        throw std::invalid_argument("unknown property package " + quotedExcerpt(propertyPackage));
    const ComponentData db = data ? std::move(data) : engine::ComponentDatabase::shared();
    engine::PropertyPackage package = engine::makePackage(*db, propertyPackage, components);
    com::Ptr<FlowsheetFluidPackage> self(new FlowsheetFluidPackage());
    Impl& impl = *self->impl_;
    for (const auto& c : package.components) impl.names.push_back(c.displayName);
    impl.components = com::Ptr<host::ComponentList>(com::makeObject<FluidComponentList>(impl.names));
    // The pairs' lines belong to the calculations that use them; the caveats to the package.
    if (trace)
        for (const auto& note : package.notes)
            if (!isPairText(package, note)) trace(note);
    impl.package = std::move(package);
    impl.trace = std::move(trace);
    return self;
}

com::Ptr<host::ComponentList> FlowsheetFluidPackage::Components() { return impl_->components; }

std::string FlowsheetFluidPackage::PropertyPackageName() { return impl_->package.name; }

com::Ptr<host::Fluid> FlowsheetFluidPackage::createFluid() {
    auto record = std::make_shared<CalculationRecord>(static_cast<int>(impl_->names.size()));
    {
        std::lock_guard lock(impl_->recordsLock);
        impl_->records.push_back(record);
    }
    return com::Ptr<host::Fluid>(
        com::makeObject<FlowsheetFluid>(impl_->package.model, impl_->components, record, impl_->trace));
}

const std::vector<std::string>& FlowsheetFluidPackage::componentNames() const { return impl_->names; }

std::optional<CalculationNotes> FlowsheetFluidPackage::takeCalculationNotes() {
    const std::size_t n = impl_->names.size();
    std::vector<char> present(n, 0);
    std::vector<double> low(n, CalculationRecord::kNone), high(n, -CalculationRecord::kNone);
    double highestPressure = -CalculationRecord::kNone;
    bool used = false;
    {
        std::lock_guard lock(impl_->recordsLock);
        auto& records = impl_->records;
        for (const auto& r : records) {
            if (!r->used) continue;
            used = true;
            highestPressure = std::max(highestPressure, r->highestPressure);
            for (std::size_t i = 0; i < n; ++i) {
                present[i] = present[i] || r->present[i];
                low[i] = std::min(low[i], r->low[i]);
                high[i] = std::max(high[i], r->high[i]);
            }
            r->clear();
        }
        // Only the package holds the record of a fluid that is gone.
        records.erase(std::remove_if(records.begin(), records.end(), [](const auto& r) { return r.use_count() == 1; }),
                      records.end());
    }
    if (!used) return std::nullopt;
    std::vector<int> positions;
    for (std::size_t i = 0; i < n; ++i)
        if (present[i]) positions.push_back(static_cast<int>(i));
    CalculationNotes notes;
    notes.pairs = pairNotes(positions);
    for (int i : positions) {
        const auto k = static_cast<std::size_t>(i);
        if (low[k] > high[k]) continue;  // used at no known temperature
        for (auto& w : engine::rangeWarnings(impl_->package, low[k], high[k], {i})) notes.rangeWarnings.push_back(std::move(w));
    }
    if (!positions.empty()) {
        double highestTemperature = -CalculationRecord::kNone;
        for (int i : positions) highestTemperature = std::max(highestTemperature, high[static_cast<std::size_t>(i)]);
        for (auto& w : engine::temperatureWarnings(impl_->package, highestTemperature, positions))
            notes.rangeWarnings.push_back(std::move(w));
        for (auto& w : engine::pressureWarnings(impl_->package, highestPressure, positions))
            notes.rangeWarnings.push_back(std::move(w));
    }
    return notes;
}

std::vector<PairNote> FlowsheetFluidPackage::pairNotes(const std::vector<int>& positions) const {
    std::vector<PairNote> out;
    for (const auto& s : engine::pairSourcesAmong(impl_->package, positions)) out.push_back(pairNote(s));
    return out;
}

PackageSpec defaultPackageSpec() {
    return {"NRTL", {"Water", "Ethanol", "Methanol", "Acetone", "Ethyl Acetate", "1-Butanol", "Benzene", "Toluene"}};
}

std::vector<std::string> propertyPackageNames() { return engine::packageNames(); }

// Names need no parameter file: the installed databank resolves them, so that a faulty
// DOVRANE_PARAMETERS that --parameters replaces cannot get in the way.
std::vector<std::string> databaseComponentNames() { return engine::ComponentDatabase::installed()->displayNames(); }

std::vector<std::string> resolveComponentNames(const std::vector<std::string>& names) {
    refuseOverlongNames(names);
    const auto db = engine::ComponentDatabase::installed();
    std::vector<std::size_t> seen;
    std::vector<std::string> out;
    for (const auto& name : names) {
        const std::size_t index = db->resolve(name);
        const engine::Component& c = db->component(index);
        for (std::size_t k : seen)
            if (k == index) throw std::invalid_argument("component \"" + c.displayName + "\" is named twice");
        seen.push_back(index);
        out.push_back(c.displayName);
    }
    return out;
}

ComponentData componentData(const std::optional<std::vector<std::string>>& parameterFiles) {
    if (!parameterFiles) return engine::ComponentDatabase::shared();
    return engine::ComponentDatabase::installed()->withParameters(*parameterFiles);
}

}  // namespace standalone
