#include "standalone/fluid/flowsheet_fluid.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "com/array.hpp"
#include "engine/solvers/composition.hpp"
#include "engine/units.hpp"
#include "runtime/empty_value.hpp"
#include "runtime/errors.hpp"

namespace standalone {

namespace {
using engine::PhaseKind;
using engine::Status;

// Phase indices of the host: the vapour is not stored, the liquids are 1 and 2.
constexpr std::int32_t kVapourIndex = 0;
constexpr std::int32_t kFirstLiquidIndex = 1;
}  // namespace

FlowsheetFluid::FlowsheetFluid(std::shared_ptr<const engine::ThermoModel> model,
                               com::Ptr<host::ComponentList> components, std::shared_ptr<CalculationRecord> record,
                               std::function<void(const std::string&)> trace)
    : components_(std::move(components)),
      trace_(std::move(trace)),
      equilibrium_(*model),
      n_(model->size()),
      record_(std::move(record)) {
    for (int i = 0; i < n_; ++i) molarMass_.push_back(model->component(i).molarMass);
    given_.assign(static_cast<std::size_t>(n_), 0.0);
    z_ = given_;
    vapour_ = com::makeObject<FluidPhase>();
    for (auto& l : liquids_) l = com::makeObject<FluidPhase>();
    vapourFraction_ = com::makeObject<VapourFractionVariable>();
    clearResults();
}

void FlowsheetFluid::clearResults() {
    flashed_ = false;
    reading_ = SaturationReading{};
    status_ = host::kFlashOk;
    bubbleT_ = dewT_ = bubbleP_ = dewP_ = rt::kEmptyValue;
    vapourFractionValue_ = massVapourFraction_ = 0.0;
    vapourFraction_->clear();
    present_.clear();
    const std::vector<double> zero(static_cast<std::size_t>(n_), 0.0);
    vapour_->set(kVapourIndex, zero, zero);
}

std::vector<double> FlowsheetFluid::massFromMolar(const std::vector<double>& x) const {
    std::vector<double> w(x.size(), 0.0);
    double sum = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) sum += x[i] * molarMass_[i];
    if (!(sum > 0.0)) return x;
    for (std::size_t i = 0; i < x.size(); ++i) w[i] = x[i] * molarMass_[i] / sum;
    return w;
}

host::Variant FlowsheetFluid::MolarFractionsValue() {
    return host::Variant(com::Array::fromDoubles(mixture_ ? z_ : given_));
}

host::Variant FlowsheetFluid::MassFractionsValue() {
    return host::Variant(com::Array::fromDoubles(mixture_ ? massFromMolar(z_) : massFromMolar(given_)));
}

void FlowsheetFluid::SetTemperature(double celsius) {
    const double k = engine::kelvinFromCelsius(celsius);
    if (!std::isfinite(celsius) || !(k > 0.0))
        throw rt::HostCallError(fmt::format("SetTemperature: {} C is not a temperature", celsius));
    t_ = k;
}

void FlowsheetFluid::SetPressure(double kPa) {
    if (!std::isfinite(kPa) || !(kPa > 0.0))
        throw rt::HostCallError(fmt::format("SetPressure: {} kPa is not a pressure", kPa));
    p_ = engine::pascalFromKilopascal(kPa);
}

std::vector<double> FlowsheetFluid::readFractions(const host::Variant& fractions, const char* member) const {
    if (!fractions.isArray())
        throw rt::HostCallError(fmt::format("{}: expected an array of {} fractions", member, n_));
    const com::Array& a = fractions.array();
    if (a.rank() != 1 || a.kind() != com::Array::Kind::Double || static_cast<int>(a.size()) != n_)
        throw rt::HostCallError(fmt::format("{}: expected an array of {} fractions, one per component", member, n_));
    std::vector<double> v(a.doubleData());
    for (double d : v)
        if (!std::isfinite(d)) throw rt::HostCallError(fmt::format("{}: a fraction is not a number", member));
    return v;
}

void FlowsheetFluid::SetMolarFractions(const host::Variant& fractions) {
    given_ = readFractions(fractions, "SetMolarFractions");
    mixture_ = engine::isMixture(given_);
    z_ = given_;
    if (mixture_) engine::normalise(z_);
    clearResults();
}

void FlowsheetFluid::SetMassFractions(const host::Variant& fractions) {
    std::vector<double> w = readFractions(fractions, "SetMassFractions");
    mixture_ = engine::isMixture(w);
    if (mixture_) {
        for (int i = 0; i < n_; ++i) w[i] /= molarMass_[i];
        given_ = w;
        z_ = w;
        engine::normalise(z_);
    } else {
        // Not a mixture: kept as given, reported as given.
        given_ = w;
        z_ = w;
    }
    clearResults();
}

void FlowsheetFluid::requireState(const char* member, bool needT, bool needP) const {
    if (needT && !(t_ > 0.0)) throw rt::HostCallError(fmt::format("{}: the fluid's temperature is not set", member));
    if (needP && !(p_ > 0.0)) throw rt::HostCallError(fmt::format("{}: the fluid's pressure is not set", member));
}

void FlowsheetFluid::publishSinglePhaseAsGiven() {
    // One liquid of the composition as given, no split.
    liquids_[0]->set(kFirstLiquidIndex, given_, massFromMolar(given_));
    present_.assign(1, com::Ptr<host::Phase>(liquids_[0]));
    vapour_->set(kVapourIndex, given_, massFromMolar(given_));
    vapourFractionValue_ = 0.0;
    massVapourFraction_ = 0.0;
    vapourFraction_->set(0.0);
}

void FlowsheetFluid::publishFlash(const engine::FlashResult& r) {
    present_.clear();
    double massTotal = 0.0, massVapour = 0.0;
    vapourFractionValue_ = 0.0;
    int liquid = 0;
    bool hasVapour = false;
    for (const auto& ph : r.phases) {
        double m = 0.0;
        for (int i = 0; i < n_; ++i) m += ph.x[i] * molarMass_[i];
        massTotal += ph.amount * m;
        if (ph.kind == PhaseKind::Vapour) {
            hasVapour = true;
            vapourFractionValue_ = ph.amount;
            massVapour = ph.amount * m;
            vapour_->set(kVapourIndex, ph.x, massFromMolar(ph.x));
            present_.push_back(com::Ptr<host::Phase>(vapour_));
        } else {
            liquids_[liquid]->set(kFirstLiquidIndex + liquid, ph.x, massFromMolar(ph.x));
            present_.push_back(com::Ptr<host::Phase>(liquids_[liquid]));
            ++liquid;
        }
    }
    // Without a vapour, the vapour phase reads as the fluid itself.
    if (!hasVapour) vapour_->set(kVapourIndex, z_, massFromMolar(z_));
    massVapourFraction_ = massTotal > 0.0 ? massVapour / massTotal : 0.0;
    vapourFraction_->set(vapourFractionValue_);
}

void FlowsheetFluid::record(double tLow, double tHigh, double pressure) {
    if (record_) record_->note(z_, tLow, tHigh, pressure);
}

std::int32_t FlowsheetFluid::TPFlash(const host::Variant&, const host::Variant&) {
    requireState("TPFlash", true, true);
    clearResults();
    if (!mixture_) {
        publishSinglePhaseAsGiven();
        flashed_ = true;
        return 0;
    }
    record(t_, t_, p_);
    equilibrium_.flash(t_, p_, z_, flash_);
    if (flash_.status != Status::Ok)
        throw rt::HostCallError(fmt::format("TPFlash: {} at {:.6g} C and {:.6g} kPa", flash_.message(),
                                            engine::celsiusFromKelvin(t_), engine::kilopascalFromPascal(p_)));
    publishFlash(flash_);
    flashed_ = true;
    return 0;
}

double FlowsheetFluid::saturationInput(const host::Variant& variable, const char* member) const {
    com::Ptr<host::RealVariable> v;
    if (variable.isObject()) v = com::query<host::RealVariable>(variable.toObject());
    if (!v) throw rt::HostCallError(fmt::format("{}: the argument is not a real variable", member));
    const double value = v->GetValue();
    if (!v->HasValue() || value == rt::kEmptyValue || !std::isfinite(value))
        throw rt::HostCallError(fmt::format("{}: the variable holds no value", member));
    return value;
}

void FlowsheetFluid::publishSaturation(const engine::SaturationPoint& bubble) {
    // The liquid at its bubble point and the incipient vapour.
    present_.clear();
    if (bubble.threePhase) {
        liquids_[0]->set(kFirstLiquidIndex, bubble.liquid1, massFromMolar(bubble.liquid1));
        liquids_[1]->set(kFirstLiquidIndex + 1, bubble.liquid2, massFromMolar(bubble.liquid2));
        present_.push_back(com::Ptr<host::Phase>(liquids_[0]));
        present_.push_back(com::Ptr<host::Phase>(liquids_[1]));
    } else {
        liquids_[0]->set(kFirstLiquidIndex, z_, massFromMolar(z_));
        present_.push_back(com::Ptr<host::Phase>(liquids_[0]));
    }
    vapour_->set(kVapourIndex, bubble.incipient, massFromMolar(bubble.incipient));
    present_.push_back(com::Ptr<host::Phase>(vapour_));
    vapourFractionValue_ = 0.0;
    massVapourFraction_ = 0.0;
    vapourFraction_->set(0.0);
}

std::int32_t FlowsheetFluid::saturate(engine::SolvedFor solvedFor, double fixed, double hostValue,
                                      std::int32_t failure) {
    const bool atPressure = solvedFor == engine::SolvedFor::Temperature;
    equilibrium_.bubble(solvedFor, fixed, z_, bubble_);
    equilibrium_.dew(solvedFor, fixed, z_, dew_);
    if (atPressure) {
        // The temperatures are known once the points are: a failed point still counts its
        // components as computed.
        const double unknown = std::numeric_limits<double>::quiet_NaN();
        double tLow = unknown, tHigh = unknown;
        for (const auto* s : {&bubble_, &dew_})
            if (s->ok()) {
                tLow = std::isnan(tLow) ? s->t : std::min(tLow, s->t);
                tHigh = std::isnan(tHigh) ? s->t : std::max(tHigh, s->t);
            }
        record(tLow, tHigh, fixed);
    }
    SaturationReading& r = reading_;
    r.done = true;
    auto kind = [](const engine::SaturationPoint& s) {
        return s.incipientKind == engine::PhaseKind::Vapour ? "bubble" : "dew";
    };
    auto value = [&](const engine::SaturationPoint& s) {
        return atPressure ? engine::celsiusFromKelvin(s.t) : engine::kilopascalFromPascal(s.p);
    };
    r.bubbleOk = bubble_.ok();
    r.dewOk = dew_.ok();
    if (r.bubbleOk) {
        r.bubble = value(bubble_);
        r.bubbleKind = kind(bubble_);
        r.bubbleVapour = bubble_.incipient;
    } else {
        r.bubbleReason = bubble_.message();
    }
    if (r.dewOk) {
        r.dew = value(dew_);
        r.dewKind = kind(dew_);
    } else {
        r.dewReason = dew_.message();
    }
    if (!r.bubbleOk || !r.dewOk) {
        traceFailure(atPressure ? fmt::format("{:.6g} kPa", hostValue) : fmt::format("{:.6g} C", hostValue));
        status_ = failure;
        return status_;
    }
    status_ = host::kFlashOk;
    if (atPressure) {
        bubbleT_ = r.bubble;
        dewT_ = r.dew;
        bubbleP_ = dewP_ = hostValue;
    } else {
        bubbleP_ = r.bubble;
        dewP_ = r.dew;
        bubbleT_ = dewT_ = hostValue;
    }
    publishSaturation(bubble_);
    return status_;
}

std::int32_t FlowsheetFluid::SaturationAtPressure(const host::Variant& pressureVariable, std::int16_t) {
    const double kPa = saturationInput(pressureVariable, "SaturationAtPressure");
    clearResults();
    if (!mixture_)
        throw rt::HostCallError("SaturationAtPressure: the composition has a negative entry or no positive one");
    status_ = host::kFlashPressureOutOfRange;
    if (!(kPa > 0.0)) return status_;
    return saturate(engine::SolvedFor::Temperature, engine::pascalFromKilopascal(kPa), kPa,
                    host::kFlashPressureOutOfRange);
}

std::int32_t FlowsheetFluid::SaturationAtTemperature(const host::Variant& temperatureVariable, std::int16_t) {
    const double celsius = saturationInput(temperatureVariable, "SaturationAtTemperature");
    clearResults();
    if (!mixture_)
        throw rt::HostCallError("SaturationAtTemperature: the composition has a negative entry or no positive one");
    status_ = host::kFlashTemperatureOutOfRange;
    const double t = engine::kelvinFromCelsius(celsius);
    if (!(t > 0.0)) return status_;
    record(t, t, std::numeric_limits<double>::quiet_NaN());
    return saturate(engine::SolvedFor::Pressure, t, celsius, host::kFlashTemperatureOutOfRange);
}

bool FlowsheetFluid::criticalPoint(double& celsius, double& kPa, std::string& reason) {
    engine::CriticalPointResult r;
    if (!mixture_) {
        reason = "the composition has a negative entry or no positive one";
        return false;
    }
    equilibrium_.criticalPoint(z_, r);
    if (!r.ok()) {
        reason = r.message();
        return false;
    }
    celsius = engine::celsiusFromKelvin(r.t);
    kPa = engine::kilopascalFromPascal(r.p);
    return true;
}

void FlowsheetFluid::traceFailure(const std::string& condition) const {
    if (!trace_) return;
    std::string fractions;
    for (double v : z_)
        if (v > 0.0) fractions += fmt::format("{}{:.6g}", fractions.empty() ? "" : ", ", v);
    const SaturationReading& r = reading_;
    std::string what;
    if (!r.bubbleOk && !r.dewOk && r.bubbleReason == r.dewReason)
        what = "no bubble or dew point \u2014 " + r.bubbleReason;
    else if (!r.bubbleOk && !r.dewOk)
        what = "no bubble point \u2014 " + r.bubbleReason + "; no dew point \u2014 " + r.dewReason;
    else if (!r.bubbleOk)
        what = "no bubble point \u2014 " + r.bubbleReason;
    else
        what = "no dew point \u2014 " + r.dewReason;
    trace_(fmt::format("Saturation at {}, x = ({}): {}", condition, fractions, what));
}

std::vector<double> FlowsheetFluid::phaseAmounts() const {
    std::vector<double> amounts;
    if (!flashed_) return amounts;
    if (!mixture_) return std::vector<double>(present_.size(), 1.0);
    for (const auto& ph : flash_.phases) amounts.push_back(ph.amount);
    return amounts;
}

com::Ptr<host::PhaseCollection> FlowsheetFluid::Phases() {
    return com::Ptr<host::PhaseCollection>(com::makeObject<FluidPhaseCollection>(present_));
}

}  // namespace standalone
