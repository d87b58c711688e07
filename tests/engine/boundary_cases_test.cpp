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
                      2, 0.0, 0.0, 1.0},
        // A millionth of a kelvin above the bubble point of toluene with 1.8 % benzene: the
        // vapour (y 0.041) and the liquid lie within 0.05 in mole fractions, which was taken
        // for a pair near a critical point; Newton could not settle a vapour of a 1e-6
        // share, and the split that substitution had converged was refused.
        BoundaryFlash{"PengRobinsonNearlyPureTolueneAtItsBubblePoint", "Peng-Robinson", {"Benzene", "Toluene"},
                      {0.018418716601170892, 0.98158128339882911}, 109.8149876316275, 101.325, 1, 1, 9.6e-7, 5e-7}),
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

// Bubble points of feeds on three-phase tie lines of water - ethanol - benzene ("NRTL-LLE",
// 1 atm) close to the plait point, where the two liquids differ by less than 1e-2: each
// row is a tie line's two liquids; feeds a quarter, half and three quarters of the way
// along it must each have the three-phase bubble point, and the three the same one. The
// middle of the 0.0087-long tie line came back homogeneous (the liquid's tangent-plane
// distances were all above the threshold although it lay inside its spinodal).
struct PlaitTieLine {
    std::string what;
    std::vector<double> liquid1, liquid2;
};

std::ostream& operator<<(std::ostream& os, const PlaitTieLine& c) { return os << c.what; }

class PlaitPointBubbles : public ::testing::TestWithParam<PlaitTieLine> {};

TEST_P(PlaitPointBubbles, AreThreePhaseAlongTheTieLine) {
    const PlaitTieLine& c = GetParam();
    const auto pkg = package("NRTL-LLE", {"Water", "Ethanol", "Benzene"});
    auto model = testing::evaluator(*pkg.model);
    constexpr double kSameTemperature = 1e-6;  // K; the rounded liquids move the feeds by 1e-7
    constexpr double kOnTheTieLine = 1e-9;
    double first = 0.0;
    for (double share : {0.25, 0.5, 0.75}) {
        // The rounded liquids sum to one within 1e-6: the feed is normalised.
        std::vector<double> z(3);
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) sum += z[i] = c.liquid1[i] + share * (c.liquid2[i] - c.liquid1[i]);
        for (double& v : z) v /= sum;
        Equilibrium fresh(*pkg.model);
        SaturationPoint s;
        fresh.bubble(SolvedFor::Temperature, 101325.0, z, s);
        ASSERT_EQ(s.status, Status::Ok) << share;
        EXPECT_TRUE(s.threePhase) << "a quarter of the way " << share * 4 << ": homogeneous at "
                                  << celsiusFromKelvin(s.t) << " C";
        EXPECT_EQ(testing::checkSaturation(*model, z, s), "") << share;
        if (!s.threePhase) continue;
        // The feed lies on the segment between the two liquids found.
        std::size_t widest = 0;
        for (std::size_t i = 1; i < 3; ++i)
            if (std::fabs(s.liquid2[i] - s.liquid1[i]) > std::fabs(s.liquid2[widest] - s.liquid1[widest])) widest = i;
        const double lambda = (z[widest] - s.liquid1[widest]) / (s.liquid2[widest] - s.liquid1[widest]);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(z[i], s.liquid1[i] + lambda * (s.liquid2[i] - s.liquid1[i]), kOnTheTieLine) << share;
        if (share == 0.25) first = s.t;
        else EXPECT_NEAR(s.t, first, kSameTemperature) << share;
    }
}

INSTANTIATE_TEST_SUITE_P(
    NearThePlaitPoint, PlaitPointBubbles,
    ::testing::Values(PlaitTieLine{"Length0042", {0.137861, 0.568198, 0.293941}, {0.127127, 0.558142, 0.314730}},
                      PlaitTieLine{"Length0087", {0.133552, 0.564384, 0.302065}, {0.131307, 0.562280, 0.306413}},
                      PlaitTieLine{"Length0057", {0.133159, 0.564021, 0.302820}, {0.131696, 0.562651, 0.305653}},
                      PlaitTieLine{"Length0039", {0.132931, 0.563810, 0.303258}, {0.131923, 0.562865, 0.305212}}),
    [](const ::testing::TestParamInfo<PlaitTieLine>& info) { return info.param.what; });

}  // namespace
}  // namespace engine
