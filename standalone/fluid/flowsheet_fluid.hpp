#pragma once
// A fluid of the standalone host: a composition, a temperature and a pressure, and the
// results of the last flash or saturation calculation, computed by the engine on the
// fluid's own copy of the package's model. Host units: degrees Celsius and kPa.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "com/unknown.hpp"
#include "engine/models/thermo_model.hpp"
#include "engine/solvers/equilibrium.hpp"
#include "host/fluid.hpp"
#include "standalone/fluid/calculation_record.hpp"
#include "standalone/fluid/fluid_objects.hpp"

namespace standalone {

class FlowsheetFluid final : public com::Object<host::Fluid> {
public:
    // `record`, when given, is told of every flash and saturation (the package's account
    // of what its fluids computed); `trace`, when given, receives one line for each
    // saturation that fails, with the engine's reason beside the status the host reports.
    FlowsheetFluid(std::shared_ptr<const engine::ThermoModel> model, com::Ptr<host::ComponentList> components,
                   std::shared_ptr<CalculationRecord> record = nullptr,
                   std::function<void(const std::string&)> trace = {});

    host::Variant MolarFractionsValue() override;
    host::Variant MassFractionsValue() override;
    com::Ptr<host::ComponentList> FluidComponents() override { return components_; }
    void SetTemperature(double celsius) override;
    void SetPressure(double kPa) override;
    void SetMolarFractions(const host::Variant& fractions) override;
    void SetMassFractions(const host::Variant& fractions) override;
    std::int32_t TPFlash(const host::Variant& first = com::Missing{},
                         const host::Variant& second = com::Missing{}) override;
    std::int32_t SaturationAtPressure(const host::Variant& pressureVariable, std::int16_t kind) override;
    std::int32_t SaturationAtTemperature(const host::Variant& temperatureVariable, std::int16_t kind) override;
    std::int32_t FlashStatus() override { return status_; }
    double BubblePointTemperature() override { return bubbleT_; }
    double DewPointTemperature() override { return dewT_; }
    double BubblePointPressure() override { return bubbleP_; }
    double DewPointPressure() override { return dewP_; }
    com::Ptr<host::PhaseCollection> Phases() override;
    com::Ptr<host::Phase> VapourPhase() override { return vapour_; }
    com::Ptr<host::RealVariable> VapourFraction() override { return vapourFraction_; }
    double VapourFractionValue() override { return vapourFractionValue_; }
    double MassVapourFractionValue() override { return massVapourFraction_; }

    // The host's own reading, beyond what the extension sees: the molar amount of each
    // phase of the last TPFlash, in the order of Phases() (1 for the single phase of a
    // composition that is no mixture; empty after anything else).
    std::vector<double> phaseAmounts() const;

    // The host's own reading of the last saturation: each point's value in host units (C
    // at a pressure, kPa at a temperature) or why the engine found none, also where
    // FlashStatus reports the other one's failure. Near a mixture critical point both
    // ends of a composition's two-phase range can be of one kind (two bubble points and
    // no dew point); `bubbleKind` and `dewKind` say what each end is.
    struct SaturationReading {
        bool done = false;  // the last calculation was a saturation
        bool bubbleOk = false, dewOk = false;
        double bubble = 0.0, dew = 0.0;
        std::string bubbleReason, dewReason;  // empty for a point that converged
        std::string bubbleKind, dewKind;      // "bubble" or "dew", of a point that converged
        std::vector<double> bubbleVapour;     // the incipient phase at the bubble point
    };
    const SaturationReading& lastSaturation() const { return reading_; }

    // The vapour-liquid critical point of the fluid's composition: true with it in C and
    // kPa, or false with the engine's reason.
    bool criticalPoint(double& celsius, double& kPa, std::string& reason);

private:
    std::vector<double> readFractions(const host::Variant& fractions, const char* member) const;
    std::vector<double> massFromMolar(const std::vector<double>& x) const;
    double saturationInput(const host::Variant& variable, const char* member) const;
    void requireState(const char* member, bool needT, bool needP) const;
    void clearResults();
    void publishSaturation(const engine::SaturationPoint& bubble);
    void publishFlash(const engine::FlashResult& r);
    void publishSinglePhaseAsGiven();
    void record(double tLow, double tHigh, double pressure);
    // The trace line of a failed saturation: "Saturation at 101.325 kPa, x = (0.02, 0.98):
    // no dew point — above the critical region" (the fractions of the components present).
    void traceFailure(const std::string& condition) const;
    // Both points of a saturation (solving for T at a fixed pressure, or for P), the
    // reading, the trace line of a failure; the status FlashStatus reports.
    std::int32_t saturate(engine::SolvedFor solvedFor, double fixed, double hostValue, std::int32_t failure);

    com::Ptr<host::ComponentList> components_;
    std::function<void(const std::string&)> trace_;
    engine::Equilibrium equilibrium_;
    std::vector<double> molarMass_;  // kg/mol
    int n_;

    double t_ = 0.0, p_ = 0.0;  // K, Pa; 0 until set
    std::vector<double> given_;  // the composition as last handed in (molar)
    std::vector<double> z_;      // normalised, when it is a mixture
    bool mixture_ = false;

    std::int32_t status_ = host::kFlashOk;
    double bubbleT_, dewT_, bubbleP_, dewP_;
    double vapourFractionValue_ = 0.0, massVapourFraction_ = 0.0;
    com::Ptr<FluidPhase> vapour_;
    com::Ptr<FluidPhase> liquids_[2];
    std::vector<com::Ptr<host::Phase>> present_;
    com::Ptr<VapourFractionVariable> vapourFraction_;

    engine::FlashResult flash_;
    SaturationReading reading_;
    bool flashed_ = false;  // the results are those of a TPFlash
    engine::SaturationPoint bubble_, dew_;
    std::shared_ptr<CalculationRecord> record_;
};

}  // namespace standalone
