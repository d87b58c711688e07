// What the fluid package says about the calculations of its fluids: one note per pair of
// the components computed (not of every component of the package), an ideal pair as a
// warning, and a component used outside the range of its data at the temperatures where
// it was present.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "com/array.hpp"
#include "com/variant.hpp"
#include "runtime/empty_value.hpp"
#include "standalone/fluid/fluid_package.hpp"
#include "standalone/objects/variables.hpp"

namespace standalone {
namespace {

const std::string kDash = " \u2013 ";
const std::string kEthanolWaterSet =
    "Water: fitted NRTL set (Gmehling, Onken et al., DECHEMA Chemistry Data Series Vol. I (volume/page not given in the "
    "ChemSep file))";

enum class Kind { SaturationAtPressure, SaturationAtTemperature, TpFlash };

struct Calculation {
    Kind kind;
    std::vector<double> z;
    double condition;         // kPa for a saturation at a pressure, else C
    double pressure = 101.325;  // kPa, for a TP flash
};

struct Case {
    const char* name;
    std::string package;
    std::vector<std::string> components;
    std::vector<Calculation> calculations;
    std::vector<std::string> pairs;     // the notes' texts, in package order
    std::vector<bool> warnings;         // per pair
    std::vector<std::string> ranges;    // the range warnings
};

com::Variant condition(double value) {
    auto v = com::makeObject<RealVariableImpl>("Condition");
    v->assign(value);
    return com::Variant(com::Ptr<com::Unknown>(v));
}

void compute(host::Fluid& fluid, const Calculation& c) {
    fluid.SetMolarFractions(com::Variant(com::Array::fromDoubles(c.z)));
    switch (c.kind) {
        case Kind::SaturationAtPressure: fluid.SaturationAtPressure(condition(c.condition), 0); break;
        case Kind::SaturationAtTemperature: fluid.SaturationAtTemperature(condition(c.condition), 0); break;
        case Kind::TpFlash:
            fluid.SetTemperature(c.condition);
            fluid.SetPressure(c.pressure);
            fluid.TPFlash();
            break;
    }
}

std::vector<std::string> texts(const std::vector<PairNote>& notes) {
    std::vector<std::string> out;
    for (const auto& n : notes) out.push_back(n.text);
    return out;
}

std::vector<bool> warnings(const std::vector<PairNote>& notes) {
    std::vector<bool> out;
    for (const auto& n : notes) out.push_back(n.warning);
    return out;
}

class CalculationNotesTest : public ::testing::TestWithParam<Case> {};

TEST_P(CalculationNotesTest, NameThePairsAndRangesOfWhatWasComputed) {
    const Case& c = GetParam();
    auto package = FlowsheetFluidPackage::create(c.package, c.components);
    auto fluid = package->createFluid();
    for (const auto& calculation : c.calculations) compute(*fluid, calculation);
    const auto notes = package->takeCalculationNotes();
    ASSERT_TRUE(notes);
    EXPECT_EQ(texts(notes->pairs), c.pairs);
    EXPECT_EQ(warnings(notes->pairs), c.warnings);
    EXPECT_EQ(notes->rangeWarnings, c.ranges);
    // Said once: nothing new was computed since.
    EXPECT_FALSE(package->takeCalculationNotes());
}

const std::vector<Case> kCases = {
    {"BinaryInTheEightComponentDefaultPackage",
     defaultPackageSpec().propertyPackage,
     defaultPackageSpec().components,
     {{Kind::SaturationAtPressure, {1, 0, 0, 0, 0, 0, 0, 0}, 101.325},
      {Kind::SaturationAtPressure, {0.5, 0, 0, 0, 0, 0, 0.5, 0}, 101.325},
      {Kind::SaturationAtPressure, {0, 0, 0, 0, 0, 0, 1, 0}, 101.325}},
     {"Water" + kDash + "Benzene: UNIFAC (Dortmund), no fitted NRTL set"},
     {false},
     {}},
    {"ThreeOfFourComputedTogether",
     "NRTL-LLE",
     {"Water", "Ethanol", "Benzene", "Toluene"},
     {{Kind::TpFlash, {0.3, 0.15, 0.55, 0}, 25.0}, {Kind::TpFlash, {0.5, 0, 0.5, 0}, 25.0}},
     {"Water" + kDash + "Ethanol: fitted NRTL set (Gmehling, Onken et al., DECHEMA Chemistry Data Series Vol. I "
      "(volume/page not given in the ChemSep file))",
      "Water" + kDash + "Benzene: NRTL set fitted to the mutual solubilities at 25 C (derived here; valid near 25 C)",
      "Ethanol" + kDash + "Benzene: fitted NRTL set (Gmehling, Onken et al., DECHEMA Chemistry Data Series Vol. I, Part "
      "2c, p. 406)"},
     {false, false, false},
     {}},
    {"AnIdealPairIsAWarning",
     "NRTL",
     {"Water", "Nitrogen"},
     {{Kind::TpFlash, {0.5, 0.5}, 25.0}},
     {"Water" + kDash +
      "Nitrogen: ideal (no fitted NRTL set, and UNIFAC (Dortmund) cannot predict it: no groups for Nitrogen)"},
     {true},
     {"Nitrogen: at 25.0 C, above its critical temperature (-146.9 C); its vapour pressure is extrapolated"}},
    // Acetone (critical at 235.0 C) took part only at 200 C: the pure water at 240 C does
    // not make its vapour pressure an extrapolation.
    {"EachComponentAtItsOwnTemperatures",
     "NRTL",
     {"Water", "Acetone"},
     {{Kind::SaturationAtTemperature, {1, 0}, 240.0}, {Kind::SaturationAtTemperature, {0.5, 0.5}, 200.0}},
     {"Water" + kDash + "Acetone: fitted NRTL set (Gmehling, Onken et al., DECHEMA Chemistry Data Series Vol. I, Part 1a)"},
     {false},
     {}},
    {"AboveACriticalTemperature",
     "NRTL",
     {"Water", "Acetone"},
     {{Kind::SaturationAtTemperature, {0.5, 0.5}, 240.0}},
     {"Water" + kDash + "Acetone: fitted NRTL set (Gmehling, Onken et al., DECHEMA Chemistry Data Series Vol. I, Part 1a)"},
     {false},
     {"Acetone: at 240.0 C, above its critical temperature (235.0 C); its vapour pressure is extrapolated"}},
    // A T-x-y sweep reaches both pure boiling points: the range is that of the results.
    {"TheTemperaturesASaturationFound",
     "UNIFAC (Dortmund)",
     {"Ethanol", "Water"},
     {{Kind::SaturationAtPressure, {0.5, 0.5}, 101.325}, {Kind::SaturationAtPressure, {0.5, 0.5}, 2.0}},
     {"Ethanol" + kDash + "Water: UNIFAC (Dortmund), predicted from groups"},
     {false},
     // 2 kPa: the mixture boils near 13 C, inside both correlations; nothing to say.
     {}},
    // At 10 MPa ethanol - water boils near 275 C, above ethanol's critical temperature;
    // at 100 MPa the saturation fails: its components count, but no temperature was reached.
    {"ABubblePointAboveACriticalTemperature",
     "NRTL",
     {"Ethanol", "Water"},
     {{Kind::SaturationAtPressure, {0.5, 0.5}, 10000.0}},
     {"Ethanol" + kDash + kEthanolWaterSet},
     {false},
     {"Ethanol: at 280.0 C, above its critical temperature (240.8 C); its vapour pressure is extrapolated"}},
    // No temperature, so no temperature's warning; the pressure given is far above both
    // critical pressures (pascals typed as kPa), and that is said.
    {"AFailedSaturationCountsItsComponentsButNoTemperature",
     "NRTL",
     {"Ethanol", "Water"},
     {{Kind::SaturationAtPressure, {0.5, 0.5}, 100000.0}},
     {"Ethanol" + kDash + kEthanolWaterSet},
     {false},
     {"100000 kPa (1000 bar) is above the critical pressure of every component (the highest: Water, 22064 kPa); "
      "pressures are in kPa"}},
    // Methane is above its critical temperature at 0 C, ethane below: no vapour pressure
    // is extrapolated, so nothing is said.
    {"AnEquationOfStateNeedsNoVapourPressure",
     "Peng-Robinson",
     {"Methane", "Ethane"},
     {{Kind::SaturationAtTemperature, {0.5, 0.5}, 0.0}},
     {"Methane" + kDash + "Ethane: fitted k_ij = -0.0059 (ChemSep pr.ipd \"DECHEMA Peng-Robinson Parameters\")"},
     {false},
     {}},
    // Above both critical temperatures the mixture has no two phases, and that is said.
    {"AnEquationOfStateAboveEveryCriticalTemperature",
     "Peng-Robinson",
     {"Methane", "Ethane"},
     {{Kind::SaturationAtTemperature, {0.5, 0.5}, 100.0}},
     {"Methane" + kDash + "Ethane: fitted k_ij = -0.0059 (ChemSep pr.ipd \"DECHEMA Peng-Robinson Parameters\")"},
     {false},
     {"100.0 C is above the critical temperature of every component (the highest: Ethane, 32.2 C)"}},
};

INSTANTIATE_TEST_SUITE_P(Table, CalculationNotesTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CalculationNotes, OnlyCalculationsCount) {
    auto package = FlowsheetFluidPackage::create("NRTL", {"Water", "Ethanol", "Benzene"});
    EXPECT_FALSE(package->takeCalculationNotes());  // no fluid yet
    auto fluid = package->createFluid();
    fluid->SetMolarFractions(com::Variant(com::Array::fromDoubles({0.5, 0.5, 0})));
    EXPECT_FALSE(package->takeCalculationNotes());  // a composition is no calculation
    // Nor is the flash of a composition that is no mixture (the tracer's trial points).
    fluid->SetTemperature(25.0);
    fluid->SetPressure(101.325);
    fluid->SetMolarFractions(com::Variant(com::Array::fromDoubles({0.6, -0.1, 0.5})));
    fluid->TPFlash();
    EXPECT_FALSE(package->takeCalculationNotes());
}

// Every fluid of the package counts, also one released before its package is asked (the
// extension keeps its calculation fluid only until the next calculation).
TEST(CalculationNotes, EveryFluidCountsUntilItsCalculationsAreSaid) {
    auto package = FlowsheetFluidPackage::create("NRTL", {"Water", "Ethanol", "Benzene", "Toluene"});
    {
        auto first = package->createFluid();
        compute(*first, {Kind::SaturationAtPressure, {0.5, 0.5, 0, 0}, 101.325});
    }
    auto second = package->createFluid();
    compute(*second, {Kind::SaturationAtPressure, {0, 0, 0.5, 0.5}, 101.325});
    const auto notes = package->takeCalculationNotes();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->pairs.size(), 6u);  // the pairs among the four components computed
    compute(*second, {Kind::SaturationAtPressure, {0, 0, 0.5, 0.5}, 101.325});
    const auto again = package->takeCalculationNotes();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->pairs.size(), 1u);
    EXPECT_EQ(again->pairs[0].first, "Benzene");
    EXPECT_EQ(again->pairs[0].second, "Toluene");
    EXPECT_EQ(again->pairs[0].origin, "fitted");
}

}  // namespace
}  // namespace standalone
