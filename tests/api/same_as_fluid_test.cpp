// The public binary tables hold the same doubles as a sweep of the host's fluid, the fluid
// `dovrane plot` and the extension compute every diagram with: the same compositions, the
// same order of calculations, the same conversions. A table of diagrams, each compared
// value for value (bitwise), including three-phase lines, failed points and a binary inside
// a larger package.
#include <gtest/gtest.h>

#include <dovrane/dovrane.hpp>

#include <cmath>
#include <string>

#include "com/array.hpp"
#include "standalone/fluid/fluid_package.hpp"
#include "standalone/objects/variables.hpp"

namespace {

struct SweepCase {
    const char* name;
    const char* package;
    std::vector<std::string> components;
    int first, second;
    dovrane::BinaryTable::Kind kind;
    double condition;  // kPa for T-x-y (and x-y at a pressure), C for P-x-y and x-y at a temperature
    bool xyAtTemperature;
    int steps;
};

com::Variant variable(double value) {
    auto v = com::makeObject<standalone::RealVariableImpl>("Condition");
    v->assign(value);
    return com::Variant(com::Ptr<com::Unknown>(v));
}

class SameAsTheHostsFluid : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SameAsTheHostsFluid, EveryValueOfTheTable) {
    const SweepCase& c = GetParam();
    using Kind = dovrane::BinaryTable::Kind;
    const auto package = dovrane::Package::create(c.package, c.components);
    const dovrane::BinaryPair pair{c.first, c.second};
    const bool atTemperature = c.kind == Kind::Pxy || (c.kind == Kind::Xy && c.xyAtTemperature);
    const dovrane::BinaryTable table =
        c.kind == Kind::Txy   ? dovrane::txy(package, c.condition, c.steps, pair)
        : c.kind == Kind::Pxy ? dovrane::pxy(package, c.condition, c.steps, pair)
                              : dovrane::xy(package,
                                            atTemperature ? dovrane::Condition::temperature(c.condition)
                                                          : dovrane::Condition::pressure(c.condition),
                                            c.steps, pair);

    // The extension's sweep, call for call (calc/binary_sweep.cpp).
    const auto fluidPackage = standalone::FlowsheetFluidPackage::create(c.package, c.components);
    const auto fluid = fluidPackage->createFluid();
    std::vector<double> z(c.components.size(), 0.0);
    ASSERT_EQ(table.size(), static_cast<std::size_t>(c.steps) + 1);
    int failed = 0;
    for (int i = 0; i <= c.steps; ++i) {
        const double x = static_cast<double>(i) / c.steps;
        z[c.first] = x;
        z[c.second] = 1.0 - x;
        fluid->SetMolarFractions(com::Array::fromDoubles(z));
        const std::int32_t status = atTemperature ? fluid->SaturationAtTemperature(variable(c.condition), 0)
                                                  : fluid->SaturationAtPressure(variable(c.condition), 0);
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(table.x[i], x);
        if (status != host::kFlashOk) {
            ++failed;
            EXPECT_TRUE(table.failed[i]);
            EXPECT_TRUE(std::isnan(table.bubble[i]));
            continue;
        }
        ASSERT_FALSE(table.failed[i]) << table.reasons[i];
        EXPECT_EQ(table.y[i], fluid->VapourPhase()->MolarFractionsValue().array().doubleData()[c.first]);
        if (c.kind == Kind::Txy) {
            EXPECT_EQ(table.bubble[i], fluid->BubblePointTemperature());
            EXPECT_EQ(table.dew[i], fluid->DewPointTemperature());
        } else if (c.kind == Kind::Pxy) {
            EXPECT_EQ(table.bubble[i], fluid->BubblePointPressure());
            EXPECT_EQ(table.dew[i], fluid->DewPointPressure());
        }
    }
    EXPECT_EQ(table.failedCount, failed);
}

using K = dovrane::BinaryTable::Kind;
INSTANTIATE_TEST_SUITE_P(
    Table, SameAsTheHostsFluid,
    ::testing::Values(
        SweepCase{"EthanolWaterTxy", "NRTL", {"Ethanol", "Water"}, 0, 1, K::Txy, 101.325, false, 50},
        SweepCase{"ButanolWaterThreePhaseLine", "NRTL", {"Water", "1-Butanol"}, 1, 0, K::Txy, 101.325, false, 40},
        SweepCase{"BenzeneTolueneEquationOfStatePxy", "Peng-Robinson", {"Benzene", "Toluene"}, 0, 1, K::Pxy, 100.0,
                  false, 25},
        SweepCase{"MethanePropaneWithFailedPoints", "Peng-Robinson", {"Methane", "Propane"}, 0, 1, K::Txy, 5000.0, false,
                  20},
        SweepCase{"AcetoneChloroformXyAtTemperature", "UNIFAC", {"Acetone", "Chloroform"}, 0, 1, K::Xy, 50.0, true, 20},
        SweepCase{"PairOfTheEightComponentPackage", "NRTL",
                  {"Water", "Ethanol", "Methanol", "Acetone", "Ethyl Acetate", "1-Butanol", "Benzene", "Toluene"}, 3, 0,
                  K::Txy, 101.325, false, 30}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
