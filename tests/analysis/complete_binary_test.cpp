// Complete binary diagrams against the flash and published mutual solubilities: the
// liquid branches meet the three-phase line at the liquids a TP flash gives just below
// it, every branch point is a liquid-liquid split of the flash at its temperature, the
// bubble and dew curves stay above the line and meet it where they must, and a region
// that closes below the bubble curve ends at its UCST.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "analysis/complete_binary.hpp"
#include "analysis_test_support.hpp"

namespace analysis {
namespace {

using testing::kAtm;

struct MutualSolubility {
    double firstInFirstRich, firstInSecondRich;  // the first component's mole fraction
    double tolerance;
    const char* source;
};

struct HeterogeneousCase {
    const char* package;
    const char* first;
    const char* second;
    double lowest;  // K
    std::optional<MutualSolubility> atLowest;
};

const HeterogeneousCase kHeterogeneous[] = {
    {"NRTL", "Water", "1-Butanol", 273.15, std::nullopt},
    {"NRTL-LLE", "Water", "1-Butanol", 298.15,
     MutualSolubility{0.980948, 0.511716, 2e-4,
                      "Letcher and Siswana, Fluid Phase Equilib. 74 (1992) 203: 7.4 and 79.7 wt% 1-butanol at 25 C"}},
    {"UNIQUAC", "Water", "1-Butanol", 273.15, std::nullopt},
    {"NRTL-LLE", "Water", "Ethyl Acetate", 298.15, std::nullopt},
    {"NRTL", "Water", "Toluene", 273.15, std::nullopt},
    {"NRTL-LLE", "Water", "Benzene", 298.15,
     MutualSolubility{0.999627, 0.00311, 2e-5,
                      "Sanemasa et al. (1984) and Johnson and Christian (1966): x(benzene) 3.73e-4 in water, "
                      "x(water) 3.11e-3 in benzene at 25 C"}},
};

class HeterogeneousBinary : public ::testing::TestWithParam<HeterogeneousCase> {};

FlashPhases flashAt(EquilibriumCalls& calls, double t, double z1) {
    FlashPhases f;
    EXPECT_TRUE(calls.flash(t, kAtm, {z1, 1 - z1, 0}, f));
    return f;
}

TEST_P(HeterogeneousBinary, ClosesItsLiquidBranchesOntoTheThreePhaseLineAtTheFlashCompositions) {
    const HeterogeneousCase& c = GetParam();
    EquilibriumCalls calls(c.package, {c.first, c.second});
    CompleteBinaryOptions o;
    o.lowestTemperature = c.lowest;
    const CompleteBinaryDiagram d = completeBinaryDiagram(calls, kAtm, o);
    ASSERT_TRUE(d.threePhase.has_value());
    EXPECT_TRUE(d.notes.empty()) << d.notes.front();
    const ThreePhaseLine& l = *d.threePhase;
    // A heterogeneous azeotrope: the vapour between the liquids.
    EXPECT_GT(l.vapour, std::min(l.liquid1, l.liquid2));
    EXPECT_LT(l.vapour, std::max(l.liquid1, l.liquid2));
    ASSERT_FALSE(d.liquids.empty());
    EXPECT_EQ(d.liquids.front().t, l.t);
    EXPECT_EQ(d.liquids.front().liquid1, l.liquid1);
    EXPECT_EQ(d.liquids.front().liquid2, l.liquid2);

    // A fresh flash a microkelvin below the line splits into the same two liquids.
    EquilibriumCalls fresh(c.package, {c.first, c.second});
    const FlashPhases below = flashAt(fresh, l.t - 1e-6, 0.5 * (l.liquid1 + l.liquid2));
    ASSERT_EQ(below.liquids, 2);
    EXPECT_FALSE(below.hasVapour);
    const double a = below.liquid[0][0], b = below.liquid[1][0];
    EXPECT_NEAR(std::max(a, b), std::max(l.liquid1, l.liquid2), 1e-6);
    EXPECT_NEAR(std::min(a, b), std::min(l.liquid1, l.liquid2), 1e-6);

    // Every point of the branches is the flash's split at its temperature, down to the lowest.
    for (std::size_t k = 1; k < d.liquids.size(); ++k) {
        const LiquidPair& p = d.liquids[k];
        EXPECT_LT(p.t, d.liquids[k - 1].t);
        const FlashPhases f = flashAt(fresh, p.t, 0.5 * (p.liquid1 + p.liquid2));
        ASSERT_EQ(f.liquids, 2) << p.t;
        const bool same = std::fabs(f.liquid[0][0] - p.liquid1) < 1e-8 && std::fabs(f.liquid[1][0] - p.liquid2) < 1e-8;
        const bool swapped = std::fabs(f.liquid[0][0] - p.liquid2) < 1e-8 && std::fabs(f.liquid[1][0] - p.liquid1) < 1e-8;
        EXPECT_TRUE(same || swapped) << p.t;
    }
    EXPECT_DOUBLE_EQ(d.liquids.back().t, c.lowest);
    if (c.atLowest) {
        const LiquidPair& p = d.liquids.back();
        EXPECT_NEAR(std::max(p.liquid1, p.liquid2), c.atLowest->firstInFirstRich, c.atLowest->tolerance)
            << c.atLowest->source;
        EXPECT_NEAR(std::min(p.liquid1, p.liquid2), c.atLowest->firstInSecondRich, c.atLowest->tolerance)
            << c.atLowest->source;
    }
}

TEST_P(HeterogeneousBinary, HasItsVapourLiquidCurvesAboveTheThreePhaseLine) {
    const HeterogeneousCase& c = GetParam();
    EquilibriumCalls calls(c.package, {c.first, c.second});
    const CompleteBinaryDiagram d = completeBinaryDiagram(calls, kAtm);
    ASSERT_TRUE(d.threePhase.has_value());
    const ThreePhaseLine& l = *d.threePhase;
    const double lo = std::min(l.liquid1, l.liquid2), hi = std::max(l.liquid1, l.liquid2);
    int atLine = 0;
    for (std::size_t k = 0; k < d.bubble.size(); ++k) {
        const auto& p = d.bubble[k];
        if (k > 0) {
            EXPECT_GE(p.x1, d.bubble[k - 1].x1);
        }
        EXPECT_FALSE(p.x1 > lo && p.x1 < hi) << p.x1;
        EXPECT_GE(p.t, l.t - 1e-9) << p.x1;
        if ((p.x1 == lo || p.x1 == hi) && p.t == l.t) ++atLine;
    }
    EXPECT_EQ(atLine, 2);  // the bubble curve meets the line at both liquids
    double lowestDew = INFINITY, where = -1;
    for (const auto& p : d.dew) {
        EXPECT_GE(p.t, l.t - 1e-7) << p.x1;
        if (p.t < lowestDew) lowestDew = p.t, where = p.x1;
    }
    EXPECT_NEAR(lowestDew, l.t, 1e-7);  // the two dew branches meet at the line's vapour
    EXPECT_EQ(where, l.vapour);
}

std::string caseName(const ::testing::TestParamInfo<HeterogeneousCase>& info) {
    std::string name = std::string(info.param.package) + "_" + info.param.first + "_" + info.param.second;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(AtOneAtmosphere, HeterogeneousBinary, ::testing::ValuesIn(kHeterogeneous), caseName);

TEST(CompleteBinaryDiagram, EndsALiquidLiquidRegionBelowTheBubbleCurveAtItsUcst) {
    // With these NRTL parameters ethanol and n-heptane separate below about 12 C.
    EquilibriumCalls calls("NRTL", {"Ethanol", "n-Heptane"});
    CompleteBinaryOptions o;
    o.lowestTemperature = 243.15;
    const CompleteBinaryDiagram d = completeBinaryDiagram(calls, kAtm, o);
    EXPECT_FALSE(d.threePhase.has_value());
    ASSERT_TRUE(d.ucst.has_value());
    const LiquidPair& top = d.liquids.front();
    EXPECT_EQ(top.t, *d.ucst);
    EXPECT_EQ(top.liquid1, top.liquid2);
    // The branches are flashes up to within 1e-3 K of it (the flash resolves splits down
    // to 5e-4 in mole fraction); only the last stretch is closed by the law near it.
    ASSERT_GE(d.liquids.size(), 2u);
    EXPECT_LT(*d.ucst - d.liquids[1].t, 1e-3);
    EXPECT_DOUBLE_EQ(d.liquids.back().t, o.lowestTemperature);
    for (const auto& b : d.bubble) EXPECT_GT(b.t, *d.ucst);
    // Independently: two fresh flashes below it, whose squared widths fall linearly to
    // zero at the critical solution temperature, place it at the same temperature; above
    // it the critical composition stays one liquid.
    EquilibriumCalls fresh("NRTL", {"Ethanol", "n-Heptane"});
    const double t1 = *d.ucst - 1.0, t2 = *d.ucst - 0.25;
    const FlashPhases f1 = flashAt(fresh, t1, top.liquid1), f2 = flashAt(fresh, t2, top.liquid1);
    ASSERT_EQ(f1.liquids, 2);
    ASSERT_EQ(f2.liquids, 2);
    const double w1 = std::pow(f1.liquid[0][0] - f1.liquid[1][0], 2), w2 = std::pow(f2.liquid[0][0] - f2.liquid[1][0], 2);
    EXPECT_NEAR((t2 * w1 - t1 * w2) / (w1 - w2), *d.ucst, 5e-3);
    EXPECT_EQ(flashAt(fresh, *d.ucst + 0.05, top.liquid1).liquids, 1);
    // The branches rise to it from both sides.
    for (std::size_t k = 1; k < d.liquids.size(); ++k) {
        EXPECT_LT(d.liquids[k].t, d.liquids[k - 1].t);
        EXPECT_GE(std::fabs(d.liquids[k].liquid1 - d.liquids[k].liquid2),
                  std::fabs(d.liquids[k - 1].liquid1 - d.liquids[k - 1].liquid2) - 1e-12);
    }
}

TEST(CompleteBinaryDiagram, OfAMiscibleBinaryHasOnlyItsVapourLiquidCurves) {
    EquilibriumCalls calls("NRTL", {"Ethanol", "Water"});
    const CompleteBinaryDiagram d = completeBinaryDiagram(calls, kAtm);
    EXPECT_FALSE(d.threePhase.has_value());
    EXPECT_FALSE(d.ucst.has_value());
    EXPECT_TRUE(d.liquids.empty());
    EXPECT_EQ(d.bubble.size(), 101u);
    EXPECT_EQ(d.dew.size(), 101u);
    for (std::size_t k = 0; k < d.bubble.size(); ++k) EXPECT_GE(d.dew[k].t, d.bubble[k].t - 1e-9);
}

TEST(CompleteBinaryDiagram, RefusesWhatItCannotDraw) {
    EquilibriumCalls ternary("NRTL", {"Ethanol", "Water", "Methanol"});
    EXPECT_THROW(completeBinaryDiagram(ternary, kAtm), std::invalid_argument);
    EquilibriumCalls calls("NRTL", {"Water", "1-Butanol"});
    EXPECT_THROW(completeBinaryDiagram(calls, -1), std::invalid_argument);
    CompleteBinaryOptions o;
    o.lowestTemperature = NAN;
    EXPECT_THROW(completeBinaryDiagram(calls, kAtm, o), std::invalid_argument);
    o = {};
    o.points = 2;
    EXPECT_THROW(completeBinaryDiagram(calls, kAtm, o), std::invalid_argument);
}

}  // namespace
}  // namespace analysis
