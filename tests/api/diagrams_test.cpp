// The diagrams of the public library against physics: pure ends of a binary table, failed
// points flagged with NaN and a reason (never a number), azeotropes where published, tie
// lines whose feed lies between their liquids.
#include <gtest/gtest.h>

#include <dovrane/dovrane.hpp>

#include <cmath>
#include <string>

namespace {

using dovrane::Condition;
using dovrane::Package;

constexpr double kPressure = 101.325;  // kPa

TEST(PublicBinaryTable, RunsFromPureSecondToPureFirstWithOneEquilibriumPerRow) {
    const Package p = Package::create("NRTL", {"Ethanol", "Water"});
    const auto t = dovrane::txy(p, kPressure, 20);
    ASSERT_EQ(t.size(), 21u);
    EXPECT_EQ(t.failedCount, 0);
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_DOUBLE_EQ(t.x[i], static_cast<double>(i) / 20);
        EXPECT_LE(t.bubble[i], t.dew[i] + 1e-9) << "row " << i;
        EXPECT_TRUE(t.reasons[i].empty());
    }
    // Pure ends: bubble = dew, the vapour equals the liquid.
    EXPECT_NEAR(t.bubble.front(), t.dew.front(), 1e-9);
    EXPECT_NEAR(t.bubble.back(), t.dew.back(), 1e-9);
    EXPECT_NEAR(t.y.front(), 0.0, 1e-12);
    EXPECT_NEAR(t.y.back(), 1.0, 1e-12);
    // Each row agrees with a single bubble point of the same liquid.
    const auto single = p.bubblePoint(Condition::pressure(kPressure), {t.x[7], 1 - t.x[7]});
    EXPECT_NEAR(single.temperature, t.bubble[7], 1e-8);
}

TEST(PublicBinaryTable, PxyAndXyAreTheSameEquilibria) {
    const Package p = Package::create("NRTL", {"Ethanol", "Water"});
    const auto pxy = dovrane::pxy(p, 60.0, 10);
    const auto xy = dovrane::xy(p, Condition::temperature(60.0), 10);
    ASSERT_EQ(pxy.failedCount, 0);
    for (std::size_t i = 0; i < pxy.size(); ++i) {
        EXPECT_GE(pxy.bubble[i], pxy.dew[i] - 1e-9) << "row " << i;  // pressures: bubble above dew
        EXPECT_DOUBLE_EQ(xy.y[i], pxy.y[i]);
        EXPECT_TRUE(std::isnan(xy.bubble[i]) && std::isnan(xy.dew[i]));
    }
}

TEST(PublicBinaryTable, APointWithoutSaturationIsFailedWithItsReasonAndNoNumber) {
    // At 5 MPa, above the critical pressures of methane (4.6 MPa) and propane (4.25 MPa),
    // neither end has a saturation; mixtures between them do.
    const Package pr = Package::create("Peng-Robinson", {"Methane", "Propane"});
    const auto t = dovrane::txy(pr, 5000.0, 20);
    ASSERT_GT(t.failedCount, 0);
    ASSERT_LT(t.failedCount, static_cast<int>(t.size()));
    int counted = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (!t.failed[i]) {
            EXPECT_TRUE(std::isfinite(t.bubble[i]) && std::isfinite(t.dew[i])) << "row " << i;
            continue;
        }
        ++counted;
        EXPECT_TRUE(std::isnan(t.bubble[i]) && std::isnan(t.dew[i]) && std::isnan(t.y[i])) << "row " << i;
        EXPECT_NE(t.reasons[i].find("point: "), std::string::npos) << t.reasons[i];
    }
    EXPECT_EQ(counted, t.failedCount);
    EXPECT_TRUE(t.failed.front()) << "pure propane above its critical pressure";
    EXPECT_TRUE(t.failed.back()) << "pure methane above its critical pressure";
}

struct AzeotropeCase {
    const char* name;
    const char* package;
    std::vector<std::string> components;
    double pressure;  // kPa
    double x, temperature;  // expected
    double xTolerance, temperatureTolerance;
    bool minimumBoiling, heterogeneous;
    const char* source;
};

class PublicAzeotropes : public ::testing::TestWithParam<AzeotropeCase> {};

TEST_P(PublicAzeotropes, AreFoundWherePublished) {
    const AzeotropeCase& c = GetParam();
    const auto set = dovrane::azeotropes(Package::create(c.package, c.components), Condition::pressure(c.pressure));
    ASSERT_EQ(set.status, dovrane::Status::Ok) << set.reason;
    ASSERT_EQ(set.azeotropes.size(), 1u) << c.name;
    const auto& a = set.azeotropes[0];
    ASSERT_EQ(a.x.size(), 2u);
    EXPECT_NEAR(a.x[0], c.x, c.xTolerance) << c.source;
    EXPECT_NEAR(a.x[0] + a.x[1], 1.0, 1e-12);
    EXPECT_NEAR(a.temperature, c.temperature, c.temperatureTolerance) << c.source;
    EXPECT_EQ(a.kind, c.minimumBoiling ? dovrane::AzeotropeKind::MinimumBoiling : dovrane::AzeotropeKind::MaximumBoiling);
    EXPECT_EQ(a.heterogeneous, c.heterogeneous);
    if (a.heterogeneous) {
        // The vapour (= x) lies between the two liquids.
        EXPECT_LT(std::min(a.liquid1[0], a.liquid2[0]), a.x[0]);
        EXPECT_GT(std::max(a.liquid1[0], a.liquid2[0]), a.x[0]);
    }
    // The azeotrope is a bubble point whose vapour is the liquid.
    const auto bubble = Package::create(c.package, c.components).bubblePoint(Condition::pressure(c.pressure), a.x);
    ASSERT_TRUE(bubble.ok()) << bubble.reason;
    EXPECT_NEAR(bubble.temperature, a.temperature, 1e-6);
    EXPECT_NEAR(bubble.incipient[0], a.x[0], 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PublicAzeotropes,
    ::testing::Values(
        AzeotropeCase{"EthanolWater", "NRTL", {"Ethanol", "Water"}, kPressure, 0.894, 78.15, 0.02, 0.15, true, false,
                      "Gmehling et al., Azeotropic Data: 78.15 C, x(ethanol) = 0.894"},
        AzeotropeCase{"AcetoneChloroform", "UNIFAC", {"Acetone", "Chloroform"}, kPressure, 0.34, 64.5, 0.06, 1.0,
                      false, false, "Gmehling et al., Azeotropic Data: 64.5 C, x(acetone) = 0.34 (maximum-boiling)"},
        AzeotropeCase{"ButanolWater", "NRTL", {"1-Butanol", "Water"}, kPressure, 0.25, 92.7, 0.03, 0.5, true, true,
                      "Gmehling et al., Azeotropic Data: 92.7 C, y(butanol) = 0.25, heterogeneous"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PublicAzeotropes, AreSearchedOnTheComponentsNamed) {
    const Package p = Package::create("NRTL", {"Benzene", "Ethanol", "Water"});
    const auto set = dovrane::azeotropes(p, Condition::pressure(kPressure), std::vector<int>{1, 2});
    ASSERT_EQ(set.azeotropes.size(), 1u);
    EXPECT_NEAR(set.azeotropes[0].x[0], 0.89, 0.03);  // ethanol in ethanol - water
    EXPECT_THROW(dovrane::azeotropes(Package::create("NRTL", {"Water", "Ethanol", "Methanol", "Acetone"}),
                                     Condition::pressure(kPressure)),
                 dovrane::InputError);
}

TEST(PublicAzeotropes, AnIdealMixtureHasNone) {
    const auto set = dovrane::azeotropes(Package::create("NRTL", {"Benzene", "Toluene"}), Condition::pressure(kPressure));
    EXPECT_EQ(set.status, dovrane::Status::Ok);
    EXPECT_TRUE(set.azeotropes.empty());
}

TEST(PublicTieLines, EachFeedLiesOnTheLineBetweenItsLiquids) {
    const Package p = Package::create("NRTL-LLE", {"Water", "Ethanol", "Benzene"});
    const auto set = dovrane::tieLines(p, 25.0, kPressure, 20);
    ASSERT_EQ(set.status, dovrane::Status::Ok) << set.reason;
    ASSERT_GE(set.tieLines.size(), 5u);
    EXPECT_EQ(set.failedFlashes, 0);
    for (const auto& line : set.tieLines) {
        double s1 = 0, s2 = 0;
        for (int k = 0; k < 3; ++k) s1 += line.liquid1[k], s2 += line.liquid2[k];
        EXPECT_NEAR(s1, 1.0, 1e-12);
        EXPECT_NEAR(s2, 1.0, 1e-12);
        // feed = liquid1 + s (liquid2 - liquid1) with one s in (0, 1) for every component.
        const double s = (line.feed[0] - line.liquid1[0]) / (line.liquid2[0] - line.liquid1[0]);
        EXPECT_GT(s, 0.0);
        EXPECT_LT(s, 1.0);
        for (int k = 1; k < 3; ++k)
            EXPECT_NEAR(line.liquid1[k] + s * (line.liquid2[k] - line.liquid1[k]), line.feed[k], 1e-9);
        // The aqueous liquid comes first on this system's sides and the benzene one second
        // wherever benzene differs most; either way the two differ.
        EXPECT_GT(std::abs(line.liquid1[2] - line.liquid2[2]), 0.01);
    }
}

TEST(PublicTieLines, AMiscibleTernaryHasNoneAndSaysSo) {
    const Package p = Package::create("NRTL", {"Water", "Ethanol", "Methanol"});
    const auto set = dovrane::tieLines(p, 25.0, kPressure, 10);
    EXPECT_EQ(set.status, dovrane::Status::Ok);
    EXPECT_TRUE(set.tieLines.empty());
    EXPECT_NE(set.reason.find("two liquids"), std::string::npos) << set.reason;
}

}  // namespace

namespace {

TEST(PublicRelativeVolatility, IsTheBubblePointsRatioAndCrossesOneAtTheAzeotrope) {
    const Package p = Package::create("NRTL", {"Ethanol", "Water"});
    const auto curve = dovrane::relativeVolatility(p, Condition::pressure(kPressure), 21);
    ASSERT_EQ(curve.status, dovrane::Status::Ok) << curve.reason;
    ASSERT_EQ(curve.x.size(), 21u);
    EXPECT_EQ(curve.failedPoints, 0);
    for (std::size_t i = 1; i + 1 < curve.x.size(); ++i) {
        const double x = curve.x[i];
        const auto b = p.bubblePoint(Condition::pressure(kPressure), {x, 1 - x});
        ASSERT_TRUE(b.ok());
        const double y = b.incipient[0];
        EXPECT_NEAR(curve.alpha[i], (y / x) / ((1 - y) / (1 - x)), 1e-6) << "x = " << x;
        EXPECT_NEAR(curve.temperature[i], b.temperature, 1e-6);
    }
    // Above 1 below the azeotrope, below 1 beyond it.
    EXPECT_GT(curve.alpha[5], 1.0);
    EXPECT_LT(curve.alpha[19], 1.0);
    ASSERT_EQ(curve.azeotropes.size(), 1u);
    EXPECT_NEAR(curve.azeotropes[0].x[0], 0.879, 0.01);
}

TEST(PublicResidueCurves, RunToHigherBubblePointsAndDrawBoundaries) {
    // Acetone - chloroform - methanol at 1 atm: four azeotropes and distillation boundaries.
    const Package p = Package::create("NRTL", {"Acetone", "Chloroform", "Methanol"});
    const auto map = dovrane::residueCurves(p, Condition::pressure(kPressure));
    ASSERT_EQ(map.status, dovrane::Status::Ok) << map.reason;
    ASSERT_FALSE(map.curves.empty());
    EXPECT_EQ(map.azeotropes.size(), 4u);
    int boundaries = 0;
    for (const auto& curve : map.curves) {
        boundaries += curve.boundary;
        ASSERT_EQ(curve.x.size(), curve.temperature.size());
        for (std::size_t i = 0; i < curve.x.size(); ++i) {
            EXPECT_NEAR(curve.x[i][0] + curve.x[i][1] + curve.x[i][2], 1.0, 1e-9);
            // The liquid left behind in a simple distillation boils ever higher.
            if (i > 0) {
                EXPECT_GE(curve.temperature[i], curve.temperature[i - 1] - 1e-9);
            }
        }
    }
    EXPECT_GT(boundaries, 0);
}

}  // namespace

namespace {

TEST(PublicBinaryCriticalPoints, AreWhereTheTableEndsOnBothSides) {
    // Peng-Robinson methane - n-butane at 5 MPa: the isobar closes at two critical points
    // (143.112 C, x = 0.1336 and -78.395 C, x = 0.9945, docs/engine.md); between them the
    // table has its points, beyond them none.
    const Package pr = Package::create("Peng-Robinson", {"Methane", "n-Butane"});
    const auto c = dovrane::criticalPoints(pr, Condition::pressure(5000.0));
    ASSERT_EQ(c.status, dovrane::Status::Ok) << c.reason;
    ASSERT_EQ(c.points.size(), 2u);
    const auto& low = c.points[0].x < c.points[1].x ? c.points[0] : c.points[1];
    const auto& high = c.points[0].x < c.points[1].x ? c.points[1] : c.points[0];
    EXPECT_NEAR(low.x, 0.1336, 1e-3);
    EXPECT_NEAR(low.temperature, 143.112, 0.01);
    EXPECT_NEAR(high.x, 0.9945, 1e-3);
    EXPECT_NEAR(high.temperature, -78.395, 0.01);
    const auto t = dovrane::txy(pr, 5000.0, 20);
    EXPECT_TRUE(t.failed.front()) << "pure n-butane above its critical pressure";
    EXPECT_FALSE(t.failed[10]) << "x = 0.5 lies between the critical points";
}

TEST(PublicBinaryCriticalPoints, NoneForAnActivityModel) {
    const auto c = dovrane::criticalPoints(Package::create("NRTL", {"Ethanol", "Water"}), Condition::pressure(kPressure));
    EXPECT_EQ(c.status, dovrane::Status::NoSolution);
    EXPECT_TRUE(c.points.empty());
    EXPECT_FALSE(c.reason.empty());
}

}  // namespace
