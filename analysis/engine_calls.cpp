#include "analysis/engine_calls.hpp"

#include <stdexcept>

#include "engine/database/component_database.hpp"
#include "engine/property_package.hpp"
#include "engine/solvers/equilibrium.hpp"
#include "engine/units.hpp"

namespace analysis {

struct EquilibriumCalls::Engine {
    explicit Engine(const engine::ThermoModel& model) : equilibrium(model) {}
    engine::Equilibrium equilibrium;
    std::vector<double> z;
    engine::SaturationPoint point;
    engine::FlashResult flash;
};

namespace {

engine::SolvedFor solvedFor(const Condition& c) {
    return c.fixed == Fixed::Pressure ? engine::SolvedFor::Temperature : engine::SolvedFor::Pressure;
}

// Why a composition near a mixture critical point has no point of the kind asked for.
constexpr const char* kOnlyDewPoints = "near the critical point the two-phase range has dew points only";
constexpr const char* kOnlyBubblePoints = "near the critical point the two-phase range has bubble points only";

void copyIn(const Fractions& from, std::vector<double>& to) {
    for (std::size_t i = 0; i < to.size(); ++i) to[i] = from[i];
}

void copyOut(const std::vector<double>& from, Fractions& to) {
    to.fill(0.0);
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) to[i] = from[i];
}

}  // namespace

double celsiusFromKelvin(double kelvin) { return engine::celsiusFromKelvin(kelvin); }
double kilopascalFromPascal(double pascal) { return engine::kilopascalFromPascal(pascal); }
double kelvinFromCelsius(double celsius) { return engine::kelvinFromCelsius(celsius); }
double pascalFromKilopascal(double kilopascal) { return engine::pascalFromKilopascal(kilopascal); }

EquilibriumCalls::EquilibriumCalls(const std::string& package, const std::vector<std::string>& components)
    : EquilibriumCalls(package, components, {}) {}

EquilibriumCalls::EquilibriumCalls(const std::string& package, const std::vector<std::string>& components,
                                   const std::vector<std::string>& parameterFiles) {
    if (components.size() < 2 || components.size() > static_cast<std::size_t>(kMaxComponents))
        throw std::invalid_argument("an analysis needs two or three components, not " +
                                    std::to_string(components.size()));
    auto db = engine::ComponentDatabase::shared();
    if (!parameterFiles.empty()) {
        try {
            db = engine::ComponentDatabase::installed()->withParameters(parameterFiles);
        } catch (const std::runtime_error& e) {
            throw std::invalid_argument(e.what());
        }
    }
    const engine::PropertyPackage pkg = engine::makePackage(*db, package, components);
    n_ = static_cast<int>(pkg.components.size());
    package_ = pkg.name;
    for (const auto& c : pkg.components) {
        names_.push_back(c.displayName);
        molarMasses_.push_back(c.molarMass);
    }
    notes_ = pkg.notes;
    engine_ = std::make_unique<Engine>(*pkg.model);
    engine_->z.assign(static_cast<std::size_t>(n_), 0.0);
}

EquilibriumCalls::~EquilibriumCalls() = default;

bool EquilibriumCalls::bubble(const Condition& c, const Fractions& x, BubblePoint& out) {
    Engine& e = *engine_;
    ++calls_;
    copyIn(x, e.z);
    e.equilibrium.bubble(solvedFor(c), c.value, e.z, e.point);
    if (e.point.status != engine::Status::Ok) {
        reason_ = engine::describe(e.point.status);
        return false;
    }
    // Near a mixture critical point the liquid side of a composition's two-phase range can
    // be a dew point (a liquid appears from the feed as a vapour): no bubble point of x.
    if (e.point.incipientKind != engine::PhaseKind::Vapour) {
        reason_ = kOnlyDewPoints;
        return false;
    }
    out.t = e.point.t;
    out.p = e.point.p;
    copyOut(e.point.incipient, out.y);
    out.threePhase = e.point.threePhase;
    if (out.threePhase) {
        copyOut(e.point.liquid1, out.liquid1);
        copyOut(e.point.liquid2, out.liquid2);
    } else {
        out.liquid1.fill(0.0);
        out.liquid2.fill(0.0);
    }
    return true;
}

bool EquilibriumCalls::dew(const Condition& c, const Fractions& y, DewPoint& out) {
    Engine& e = *engine_;
    ++calls_;
    copyIn(y, e.z);
    e.equilibrium.dew(solvedFor(c), c.value, e.z, e.point);
    if (e.point.status != engine::Status::Ok) {
        reason_ = engine::describe(e.point.status);
        return false;
    }
    if (e.point.incipientKind != engine::PhaseKind::Liquid) {
        reason_ = kOnlyBubblePoints;
        return false;
    }
    out.t = e.point.t;
    out.p = e.point.p;
    copyOut(e.point.incipient, out.x);
    return true;
}

std::vector<CriticalPoint> EquilibriumCalls::criticalPoints(const Condition& c) {
    std::vector<CriticalPoint> out;
    if (n_ != 2) return out;
    std::vector<engine::BinaryCriticalPoint> found;
    if (engine_->equilibrium.criticalPoints(0, 1, solvedFor(c), c.value, found) != engine::Status::Ok) return out;
    for (const auto& cp : found) out.push_back({cp.t, cp.p, cp.x});
    return out;
}

double EquilibriumCalls::liquidResolution() const {
    // The engine's resolution is a sum of |dx| over the components; in a binary each
    // fraction differs by half of it.
    return 0.5 * engine::FlashOptions{}.criticalResolution;
}

bool EquilibriumCalls::flash(double t, double p, const Fractions& z, FlashPhases& out) {
    Engine& e = *engine_;
    ++calls_;
    copyIn(z, e.z);
    e.equilibrium.flash(t, p, e.z, e.flash);
    if (e.flash.status != engine::Status::Ok) {
        reason_ = engine::describe(e.flash.status);
        return false;
    }
    out = FlashPhases{};
    for (const auto& phase : e.flash.phases) {
        if (phase.kind == engine::PhaseKind::Vapour) {
            out.hasVapour = true;
            out.vapourAmount = phase.amount;
            copyOut(phase.x, out.vapour);
        } else if (out.liquids < 2) {
            out.liquidAmount[out.liquids] = phase.amount;
            copyOut(phase.x, out.liquid[out.liquids]);
            ++out.liquids;
        }
    }
    return true;
}

}  // namespace analysis
