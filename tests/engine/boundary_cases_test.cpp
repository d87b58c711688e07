// Flashes right at phase boundaries, where a solver that loses the phase its own stability
// test has just found returns the feed as one phase with a success status, or returns a
// metastable split; and saturation points from a cold start that a diagram's sweep, warm
// from the neighbouring point, gets right. Each flash row: the system and state, the
// phases of the equilibrium and its vapour fraction; each saturation row: the bubble and
// dew points. Every result is also checked as physics (equilibrium_check.hpp), and a row
// with a temperature band checks every flash across the band.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/solvers/equilibrium.hpp"
#include "engine/units.hpp"
#include "engine_test_support.hpp"
#include "equilibrium_check.hpp"

namespace engine {
namespace {

using testing::checkFlash;
using testing::package;

struct BoundaryFlash {
    std::string what;
    std::string package;
    std::vector<std::string> components;
    std::vector<double> z;
    double celsius, kPa;
    int vapours, liquids;
    double vapourFraction, tolerance;
    double band = 0.0;  // K: flashes at 101 temperatures over [celsius, celsius + band] too
};

std::ostream& operator<<(std::ostream& os, const BoundaryFlash& c) { return os << c.what; }

class BoundaryFlashes : public ::testing::TestWithParam<BoundaryFlash> {};

TEST_P(BoundaryFlashes, GiveTheStableEquilibrium) {
    const BoundaryFlash& c = GetParam();
    const auto pkg = package(c.package, c.components);
    Equilibrium eq(*pkg.model);
    auto model = testing::evaluator(*pkg.model);
    const double t = kelvinFromCelsius(c.celsius), p = pascalFromKilopascal(c.kPa);
    FlashResult r;
    eq.flash(t, p, c.z, r);
    ASSERT_EQ(r.status, Status::Ok);
    int v = 0, l = 0;
    double beta = 0.0;
    for (const auto& ph : r.phases) {
        if (ph.kind == PhaseKind::Vapour) {
            ++v;
            beta = ph.amount;
        } else {
            ++l;
        }
    }
    EXPECT_EQ(v, c.vapours);
    EXPECT_EQ(l, c.liquids);
    EXPECT_NEAR(beta, c.vapourFraction, c.tolerance);
    EXPECT_EQ(checkFlash(*model, t, p, c.z, r), "");
    // A millionth of a kelvin either side, and across the band, the same physics.
    for (double dt : {-1e-8, 1e-8}) {
        eq.flash(t + dt, p, c.z, r);
        EXPECT_EQ(checkFlash(*model, t + dt, p, c.z, r), "") << "at " << dt << " K from the row";
    }
    constexpr int kBandSteps = 100;
    for (int k = 0; c.band > 0.0 && k <= kBandSteps; ++k) {
        const double tk = t + c.band * k / kBandSteps;
        eq.flash(tk, p, c.z, r);
        EXPECT_EQ(checkFlash(*model, tk, p, c.z, r), "") << "at " << celsiusFromKelvin(tk) << " C";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reproductions, BoundaryFlashes,
    ::testing::Values(
        // Near the bubble line the split lost its vapour and the liquid came back as "Ok".
        BoundaryFlash{"NrtlAcetoneChloroformNearBubble", "NRTL", {"Acetone", "Chloroform"},
                      {0.21416666666666667, 0.7858333333333334}, 63.9620653691092, 101.325, 1, 1, 0.113, 0.005},
        // Three bands of 0.005 K between bubble (61.3945 C) and dew (62.5837 C) gave one liquid.
        BoundaryFlash{"NrtlAcetoneChloroformBand", "NRTL", {"Acetone", "Chloroform"}, {0.6765, 0.3235}, 61.40,
                      101.325, 1, 1, 0.0, 0.05, 0.12},
        // The phase-amount problem stalled in round-off, and Newton from a poor start
        // squeezed the vapour out; 1e-8 K either side gave 0.03.
        BoundaryFlash{"IdealBenzeneTolueneKnifeEdge", "Ideal", {"Benzene", "Toluene"},
                      {0.16506483961568966, 0.8349351603843104}, 103.70178188853536, 101.325, 1, 1, 0.0302, 0.001},
        BoundaryFlash{"PengRobinsonBenzeneToluene", "Peng-Robinson", {"Benzene", "Toluene"}, {0.3, 0.7},
                      98.73699383063004, 101.325, 1, 1, 0.038, 0.002},
        // Above the three-phase temperature a metastable liquid-liquid split was returned,
        // 0.0096 RT/mol above the vapour-liquid equilibrium.
        BoundaryFlash{"PengRobinsonWaterTolueneMetastableLiquids", "Peng-Robinson", {"Water", "Toluene"},
                      {0.99, 0.01}, 95.0, 101.325, 1, 1, 0.0478, 0.001},
        // One liquid between the bubble (90.68 C) and dew (107.32 C) points; the vapour trial
        // from Wilson's K ran back onto the feed.
        BoundaryFlash{"PengRobinsonWaterTolueneMissedVapour", "Peng-Robinson", {"Water", "Toluene"}, {0.1, 0.9},
                      100.0, 101.325, 1, 1, 0.22, 0.005},
        BoundaryFlash{"SrkWaterTolueneMissedVapour", "SRK", {"Water", "Toluene"}, {0.1, 0.9}, 100.0, 101.325, 1, 1,
                      0.19, 0.005},
        // At the organic binodal (tangent-plane distance -2.3e-5): two liquids, the
        // aqueous one a 1e-4 share.
        BoundaryFlash{"NrtlWaterButanolAtTheBinodal", "NRTL", {"Water", "1-Butanol"}, {0.600889882, 0.399110118},
                      25.0, 101.325, 0, 2, 0.0, 0.0},
        // The fitted NRTL set of methanol - n-heptane gives a Gibbs energy of mixing with
        // three humps: besides the split 0.172 / 0.807 there are metastable pairs 0.504 /
        // 0.802 and 0.175 / 0.571 (each two phases of equal fugacities), which the flash
        // returned from feeds between them; the liquids' stability against a third liquid
        // was never tested.
        BoundaryFlash{"NrtlMethanolHeptaneMetastableRichSplit", "NRTL", {"Methanol", "n-Heptane"}, {0.55, 0.45},
                      58.5, 101.325, 0, 2, 0.0, 0.0, 1.0},
        BoundaryFlash{"NrtlMethanolHeptaneMetastableLeanSplit", "NRTL", {"Methanol", "n-Heptane"}, {0.45, 0.55},
                      58.5, 101.325, 0, 2, 0.0, 0.0, 1.0},
        BoundaryFlash{"NrtlMethanolHeptaneMiddle", "NRTL", {"Methanol", "n-Heptane"}, {0.5, 0.5}, 58.5, 101.325, 0,
                      2, 0.0, 0.0, 1.0}),
    [](const ::testing::TestParamInfo<BoundaryFlash>& info) { return info.param.what; });

struct BoundarySaturation {
    std::string what;
    std::string package;
    std::vector<std::string> components;
    std::vector<double> z;
    double kPa;
    double bubbleCelsius, dewCelsius;  // from the sweep of the T-x-y diagram
    bool threePhaseBubble;
};

std::ostream& operator<<(std::ostream& os, const BoundarySaturation& c) { return os << c.what; }

class ColdSaturations : public ::testing::TestWithParam<BoundarySaturation> {};

TEST_P(ColdSaturations, FindWhatTheSweepFinds) {
    const BoundarySaturation& c = GetParam();
    const auto pkg = package(c.package, c.components);
    auto model = testing::evaluator(*pkg.model);
    constexpr double kSameAsTheSweep = 1e-3;  // K
    Equilibrium forBubble(*pkg.model), forDew(*pkg.model);
    SaturationPoint bubble, dew;
    const double p = pascalFromKilopascal(c.kPa);
    forBubble.bubble(SolvedFor::Temperature, p, c.z, bubble);
    forDew.dew(SolvedFor::Temperature, p, c.z, dew);
    ASSERT_EQ(bubble.status, Status::Ok);
    ASSERT_EQ(dew.status, Status::Ok);
    EXPECT_NEAR(celsiusFromKelvin(bubble.t), c.bubbleCelsius, kSameAsTheSweep);
    EXPECT_NEAR(celsiusFromKelvin(dew.t), c.dewCelsius, kSameAsTheSweep);
    EXPECT_EQ(bubble.threePhase, c.threePhaseBubble);
    EXPECT_EQ(testing::checkSaturation(*model, c.z, bubble), "");
    EXPECT_EQ(testing::checkSaturation(*model, c.z, dew), "");
}

INSTANTIATE_TEST_SUITE_P(
    Reproductions, ColdSaturations,
    ::testing::Values(
        // Newton from the ideal-mixture estimate found no dew point (the first liquid is
        // nearly pure water) and a homogeneous bubble point of a liquid that splits.
        BoundarySaturation{"PengRobinsonWaterHexane", "Peng-Robinson", {"Water", "n-Hexane"}, {0.7, 0.3}, 101.325,
                           62.636, 91.788, true},
        BoundarySaturation{"PengRobinsonWaterHexaneWaterRich", "Peng-Robinson", {"Water", "n-Hexane"}, {0.9, 0.1},
                           101.325, 62.636, 98.469, true},
        BoundarySaturation{"SrkWaterHexane", "SRK", {"Water", "n-Hexane"}, {0.7, 0.3}, 101.325, 63.194, 92.941,
                           true},
        BoundarySaturation{"PengRobinsonWaterBenzene", "Peng-Robinson", {"Water", "Benzene"}, {0.9, 0.1}, 101.325,
                           71.549, 98.468, true},
        BoundarySaturation{"PengRobinsonWaterToluene", "Peng-Robinson", {"Water", "Toluene"}, {0.95, 0.05}, 101.325,
                           86.593, 99.948, true},
        BoundarySaturation{"SrkWaterToluene", "SRK", {"Water", "Toluene"}, {0.9, 0.1}, 101.325, 87.662, 99.528, true},
        // The dew points failed.
        BoundarySaturation{"NrtlDiethylEtherWater", "NRTL", {"Diethyl Ether", "Water"}, {0.9, 0.1}, 101.325, 34.112,
                           46.224, true},
        BoundarySaturation{"NrtlDiethylEtherWater08", "NRTL", {"Diethyl Ether", "Water"}, {0.8, 0.2}, 101.325,
                           34.112, 60.449, true},
        BoundarySaturation{"NrtlDiethylEtherWater092", "NRTL", {"Diethyl Ether", "Water"}, {0.92, 0.08}, 101.325,
                           34.112, 41.941, true},
        BoundarySaturation{"NrtlDiethylEtherWater0935", "NRTL", {"Diethyl Ether", "Water"}, {0.935, 0.065},
                           101.325, 34.109, 38.076, false},
        BoundarySaturation{"UniquacDiethylEtherWater", "UNIQUAC", {"Diethyl Ether", "Water"}, {0.9, 0.1}, 101.325,
                           34.252, 46.214, true}),
    [](const ::testing::TestParamInfo<BoundarySaturation>& info) { return info.param.what; });

}  // namespace
}  // namespace engine
