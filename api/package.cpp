// The public Package over the engine's property package. Each calculation makes its own
// engine::Equilibrium (the engine's solvers keep warm starts and scratch), so a Package is
// immutable and its members are safe to call from several threads.
#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "api/package_impl.hpp"
#include "dovrane/package.hpp"
#include "engine/database/component_database.hpp"
#include "engine/range_warnings.hpp"
#include "engine/solvers/composition.hpp"
#include "engine/units.hpp"

namespace dovrane {

namespace api {

double notANumber() { return std::numeric_limits<double>::quiet_NaN(); }

double kelvin(Units units, double t) { return units == Units::SI ? t : engine::kelvinFromCelsius(t); }
double pascal(Units units, double p) { return units == Units::SI ? p : engine::pascalFromKilopascal(p); }
double temperatureIn(Units units, double k) { return units == Units::SI ? k : engine::celsiusFromKelvin(k); }
double pressureIn(Units units, double pa) { return units == Units::SI ? pa : engine::kilopascalFromPascal(pa); }

double checkedKelvin(Units units, double temperature, const char* what) {
    const double k = kelvin(units, temperature);
    if (!std::isfinite(temperature) || !(k > 0.0))
        throw InputError(fmt::format("{}: {} {} is not a temperature", what, temperature, temperatureUnit(units)));
    return k;
}

double checkedPascal(Units units, double pressure, const char* what) {
    if (!std::isfinite(pressure) || !(pressure > 0.0))
        throw InputError(fmt::format("{}: {} {} is not a pressure", what, pressure, pressureUnit(units)));
    return pascal(units, pressure);
}

std::vector<double> checkedComposition(const Package::Impl& impl, const std::vector<double>& z, const char* what) {
    const std::size_t n = impl.names.size();
    if (z.size() != n)
        throw InputError(fmt::format("{}: {} fractions given, the package has {} components", what, z.size(), n));
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(z[i]) || z[i] < 0.0)
            throw InputError(fmt::format("{}: the fraction of {} is {}; fractions must be finite and not negative",
                                         what, impl.names[i], z[i]));
    if (!engine::isMixture(z)) throw InputError(fmt::format("{}: no fraction is positive", what));
    std::vector<double> out = z;
    engine::normalise(out);
    return out;
}

void checkPositions(const Package::Impl& impl, const std::vector<int>& positions, const char* what) {
    const int n = static_cast<int>(impl.names.size());
    for (std::size_t k = 0; k < positions.size(); ++k) {
        if (positions[k] < 0 || positions[k] >= n)
            throw InputError(fmt::format("{}: component position {} is not one of the package's 0 to {}", what,
                                         positions[k], n - 1));
        for (std::size_t j = 0; j < k; ++j)
            if (positions[j] == positions[k])
                throw InputError(fmt::format("{}: {} is named twice", what, impl.names[positions[k]]));
    }
}

BinaryPair binaryPair(const Package::Impl& impl, const std::optional<BinaryPair>& given, const char* what) {
    if (!given && impl.names.size() != 2)
        throw InputError(fmt::format("{}: the package has {} components; name the two of the diagram", what,
                                     impl.names.size()));
    const BinaryPair pair = given.value_or(BinaryPair{});
    checkPositions(impl, {pair.first, pair.second}, what);
    return pair;
}

TernaryComponents ternaryComponents(const Package::Impl& impl, const std::optional<TernaryComponents>& given,
                                    const char* what) {
    if (!given && impl.names.size() != 3)
        throw InputError(fmt::format("{}: the package has {} components; name the three of the diagram", what,
                                     impl.names.size()));
    const TernaryComponents c = given.value_or(TernaryComponents{});
    checkPositions(impl, {c.a, c.b, c.c}, what);
    return c;
}

Status publicStatus(engine::Status status) {
    switch (status) {
        case engine::Status::Ok: return Status::Ok;
        case engine::Status::NoSolution: return Status::NoSolution;
        case engine::Status::NotConverged: return Status::NotConverged;
        case engine::Status::InvalidInput: return Status::InvalidInput;
    }
    return Status::NotConverged;
}

std::string reasonOf(const char* calculation, const engine::Outcome& outcome) {
    return outcome.ok() ? std::string() : fmt::format("{}: {}", calculation, outcome.message());
}

}  // namespace api

using api::notANumber;

const char* describe(Status status) {
    switch (status) {
        case Status::Ok: return "converged";
        case Status::NoSolution: return "no solution in the model's range";
        case Status::NotConverged: return "did not converge";
        case Status::InvalidInput: return "composition is not a mixture";
    }
    return "unknown";
}

const char* temperatureUnit(Units units) { return units == Units::SI ? "K" : "C"; }
const char* pressureUnit(Units units) { return units == Units::SI ? "Pa" : "kPa"; }

std::vector<std::string> packageNames() { return engine::packageNames(); }

std::vector<std::string> componentNames() {
    try {
        return engine::ComponentDatabase::shared()->displayNames();
    } catch (const std::exception& e) {
        throw PackageError(e.what());
    }
}

double FlashResult::vapourFraction() const {
    if (!ok()) return notANumber();
    for (const Phase& ph : phases)
        if (ph.kind == PhaseKind::Vapour) return ph.fraction;
    return 0.0;
}

Package::Package(std::shared_ptr<const Impl> impl, Units units) : impl_(std::move(impl)), units_(units) {}

Package Package::create(const std::string& name, const std::vector<std::string>& components,
                        const PackageOptions& options) {
    auto impl = std::make_shared<Impl>();
    try {
        // The user's files replace those of DOVRANE_PARAMETERS, as the tools' --parameters do.
        const auto db = options.parameterFiles.empty()
                            ? engine::ComponentDatabase::shared()
                            : engine::ComponentDatabase::installed()->withParameters(options.parameterFiles);
        impl->package = engine::makePackage(*db, name, components);
    } catch (const std::exception& e) {
        // The engine's own messages name the file, the line, the unknown name and the
        // closest known ones.
        throw PackageError(e.what());
    }
    impl->parameterFiles = options.parameterFiles;
    for (const auto& c : impl->package.components) impl->names.push_back(c.displayName);
    for (const auto& s : impl->package.pairs) impl->pairs.push_back({s.i, s.j, s.text, s.warning});
    return Package(std::move(impl), options.units);
}

const std::string& Package::name() const { return impl_->package.name; }
const std::vector<std::string>& Package::components() const { return impl_->names; }
int Package::size() const { return static_cast<int>(impl_->names.size()); }
Units Package::units() const { return units_; }
Package Package::withUnits(Units units) const { return Package(impl_, units); }
const std::vector<PairSourceLine>& Package::pairSources() const { return impl_->pairs; }
const std::vector<std::string>& Package::notes() const { return impl_->package.notes; }

int Package::position(const std::string& component) const {
    std::optional<std::size_t> index;
    try {
        index = engine::ComponentDatabase::shared()->find(component);
    } catch (const std::exception& e) {
        throw PackageError(e.what());
    }
    if (index) {
        const std::string& display = engine::ComponentDatabase::shared()->component(*index).displayName;
        for (int i = 0; i < size(); ++i)
            if (impl_->names[i] == display) return i;
    }
    throw InputError(fmt::format("the package holds no component \"{}\"; it holds {}", component,
                                 fmt::join(impl_->names, ", ")));
}

std::vector<std::string> Package::rangeWarnings(double temperatureLow, double temperatureHigh) const {
    const double low = api::checkedKelvin(units_, temperatureLow, "rangeWarnings");
    const double high = api::checkedKelvin(units_, temperatureHigh, "rangeWarnings");
    return engine::rangeWarnings(impl_->package, std::min(low, high), std::max(low, high));
}

FlashResult Package::flash(double temperature, double pressure, const std::vector<double>& z) const {
    const double t = api::checkedKelvin(units_, temperature, "flash");
    const double p = api::checkedPascal(units_, pressure, "flash");
    const std::vector<double> feed = api::checkedComposition(*impl_, z, "flash");

    engine::Equilibrium equilibrium(*impl_->package.model);
    engine::FlashResult r;
    equilibrium.flash(t, p, feed, r);

    FlashResult out;
    out.status = api::publicStatus(r.status);
    out.reason = api::reasonOf("flash", r);
    out.iterations = r.iterations;
    out.temperature = temperature;
    out.pressure = pressure;
    if (r.status != engine::Status::Ok) return out;
    for (const auto& ph : r.phases)
        out.phases.push_back({ph.kind == engine::PhaseKind::Vapour ? PhaseKind::Vapour : PhaseKind::Liquid,
                              ph.amount, ph.x});
    return out;
}

namespace {

SaturationResult saturation(const Package::Impl& impl, Units units, bool bubble, const Condition& condition,
                            const std::vector<double>& composition) {
    const char* what = bubble ? "bubble point" : "dew point";
    const bool atPressure = condition.fixed == Condition::Fixed::Pressure;
    const double fixed = atPressure ? api::checkedPascal(units, condition.value, what)
                                    : api::checkedKelvin(units, condition.value, what);
    const std::vector<double> z = api::checkedComposition(impl, composition, what);

    engine::Equilibrium equilibrium(*impl.package.model);
    engine::SaturationPoint point;
    const auto solvedFor = atPressure ? engine::SolvedFor::Temperature : engine::SolvedFor::Pressure;
    if (bubble) equilibrium.bubble(solvedFor, fixed, z, point);
    else equilibrium.dew(solvedFor, fixed, z, point);

    SaturationResult out;
    out.status = api::publicStatus(point.status);
    out.reason = api::reasonOf(what, point);
    out.iterations = point.iterations;
    if (point.status != engine::Status::Ok) {
        out.temperature = atPressure ? notANumber() : condition.value;
        out.pressure = atPressure ? condition.value : notANumber();
        return out;
    }
    out.temperature = atPressure ? api::temperatureIn(units, point.t) : condition.value;
    out.pressure = atPressure ? condition.value : api::pressureIn(units, point.p);
    out.incipient = point.incipient;
    out.threePhase = point.threePhase;
    out.liquid1 = point.liquid1;
    out.liquid2 = point.liquid2;
    return out;
}

}  // namespace

SaturationResult Package::bubblePoint(const Condition& condition, const std::vector<double>& x) const {
    return saturation(*impl_, units_, true, condition, x);
}

SaturationResult Package::dewPoint(const Condition& condition, const std::vector<double>& y) const {
    return saturation(*impl_, units_, false, condition, y);
}

CriticalPoint Package::criticalPoint(const std::vector<double>& z) const {
    const std::vector<double> feed = api::checkedComposition(*impl_, z, "critical point");
    engine::Equilibrium equilibrium(*impl_->package.model);
    engine::CriticalPointResult r;
    equilibrium.criticalPoint(feed, r);
    CriticalPoint out;
    out.status = api::publicStatus(r.status);
    out.reason = api::reasonOf("critical point", r);
    out.iterations = r.iterations;
    out.temperature = r.ok() ? api::temperatureIn(units_, r.t) : notANumber();
    out.pressure = r.ok() ? api::pressureIn(units_, r.p) : notANumber();
    return out;
}

}  // namespace dovrane
