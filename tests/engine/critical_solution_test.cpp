// Liquid-liquid flashes of binaries near their upper critical solution temperature, where
// the split narrows to nothing and its tangent-plane distances vanish with the fourth
// power of its width. Each row: the system, temperatures below the critical solution
// point (the split exists) or above it (one liquid), and a band of feeds across the gap.
// Every flash must converge; a feed inside the spinodal (d ln f1 / d x1 < 0, from the
// model by central differences) is never one liquid; every split at one temperature is
// the same pair of liquids (a binary's tie line does not depend on the feed), each
// outside its spinodal; and every result passes the physics check.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "engine/solvers/equilibrium.hpp"
#include "engine/units.hpp"
#include "engine_test_support.hpp"
#include "equilibrium_check.hpp"

namespace engine {
namespace {

using testing::package;

// d ln f1 / d x1 of a binary liquid by central differences over this step; a feed counts
// as inside the spinodal below -kSpinodalMargin (round-off of the differences is below
// 1e-9; the slopes near these critical points are 1e-7 to 1e-5).
constexpr double kSlopeStep = 1e-6;
constexpr double kSpinodalMargin = 1e-8;
// The liquids of two splits at one temperature agree to this (sum of |dx|).
constexpr double kSameTieLine = 1e-6;
constexpr int kFeeds = 200;

struct NearCriticalSolution {
    std::string what;
    std::string package, a, b;
    double kPa;
    std::vector<double> below, above;  // K
    double zFrom, zTo;
    std::vector<double> extraFeeds;
};

std::ostream& operator<<(std::ostream& os, const NearCriticalSolution& c) { return os << c.what; }

double lnF1Slope(ModelEvaluator& m, double t, double p, double x1) {
    const auto up = testing::lnFugacity(m, t, p, {x1 + kSlopeStep, 1.0 - x1 - kSlopeStep}, PhaseKind::Liquid);
    const auto down = testing::lnFugacity(m, t, p, {x1 - kSlopeStep, 1.0 - x1 + kSlopeStep}, PhaseKind::Liquid);
    return (up[0] - down[0]) / (2.0 * kSlopeStep);
}

class CriticalSolutionPoints : public ::testing::TestWithParam<NearCriticalSolution> {};

TEST_P(CriticalSolutionPoints, FlashesConvergeAndResolveTheSplit) {
    const NearCriticalSolution& c = GetParam();
    const auto pkg = package(c.package, {c.a, c.b});
    Equilibrium eq(*pkg.model);
    auto model = testing::evaluator(*pkg.model);
    const double p = pascalFromKilopascal(c.kPa);
    std::vector<double> feeds = c.extraFeeds;
    for (int k = 0; k <= kFeeds; ++k) feeds.push_back(c.zFrom + (c.zTo - c.zFrom) * k / kFeeds);
    FlashResult r;
    for (bool below : {true, false})
        for (double t : below ? c.below : c.above) {
            int splits = 0, insideSpinodal = 0;
            std::vector<double> first, second;  // the first split's liquids, by x1
            for (double z1 : feeds) {
                const std::vector<double> z{z1, 1.0 - z1};
                std::ostringstream where;
                where.precision(10);
                where << "T " << t << " K, z1 " << z1;
                eq.flash(t, p, z, r);
                ASSERT_EQ(r.status, Status::Ok) << where.str() << ": " << r.message();
                EXPECT_EQ(testing::checkFlash(*model, t, p, z, r), "") << where.str();
                const bool unstable = lnF1Slope(*model, t, p, z1) < -kSpinodalMargin;
                insideSpinodal += unstable;
                if (!below) {
                    EXPECT_EQ(r.phases.size(), 1u) << where.str() << ": above the critical solution point";
                    continue;
                }
                if (unstable) {
                    EXPECT_EQ(r.phases.size(), 2u) << where.str() << ": a liquid inside its spinodal";
                }
                if (r.phases.size() != 2) continue;
                ++splits;
                const bool ordered = r.phases[0].x[0] < r.phases[1].x[0];
                const std::vector<double>& lean = r.phases[ordered ? 0 : 1].x;
                const std::vector<double>& rich = r.phases[ordered ? 1 : 0].x;
                EXPECT_GT(lnF1Slope(*model, t, p, lean[0]), 0.0) << where.str() << ": a liquid inside its spinodal";
                EXPECT_GT(lnF1Slope(*model, t, p, rich[0]), 0.0) << where.str() << ": a liquid inside its spinodal";
                if (first.empty()) {
                    first = lean;
                    second = rich;
                } else {
                    EXPECT_NEAR(lean[0], first[0], 0.5 * kSameTieLine) << where.str();
                    EXPECT_NEAR(rich[0], second[0], 0.5 * kSameTieLine) << where.str();
                }
            }
            if (below) {
                EXPECT_GT(insideSpinodal, 0) << "T " << t << " K: the feeds miss the spinodal";
                EXPECT_GT(splits, 0) << "T " << t << " K";
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Binaries, CriticalSolutionPoints,
    ::testing::Values(
        // The NRTL set of ethanol - n-heptane splits below 285.2419 K at 1 atm. The flash
        // did not converge at 285.2057 K and 285.2167 K for z1 = 0.18667, returned two
        // liquids 1e-5 apart at 285.2156 K, and later one liquid for feeds inside the
        // spinodal from 0.02 K below the critical solution point.
        NearCriticalSolution{"NrtlEthanolHeptane",
                             "NRTL",
                             "Ethanol",
                             "n-Heptane",
                             101.325,
                             {285.0, 285.2057, 285.2156, 285.2167, 285.2203, 285.23, 285.24, 285.2415},
                             {285.2425, 285.26},
                             0.180,
                             0.200,
                             {0.18667}},
        // At 2 MPa, where no vapour forms, the critical solution points of methanol -
        // n-hexane (351.9875 K) and water - ethyl acetate (372.1741 K).
        NearCriticalSolution{"NrtlMethanolHexane",
                             "NRTL",
                             "Methanol",
                             "n-Hexane",
                             2000.0,
                             {351.9, 351.98, 351.987},
                             {351.99, 352.1},
                             0.262,
                             0.284,
                             {}},
        NearCriticalSolution{"NrtlWaterEthylAcetate",
                             "NRTL",
                             "Water",
                             "Ethyl Acetate",
                             2000.0,
                             {372.1, 372.17, 372.1735},
                             {372.175, 372.3},
                             0.680,
                             0.702,
                             {}}),
    [](const ::testing::TestParamInfo<NearCriticalSolution>& info) { return info.param.what; });

}  // namespace
}  // namespace engine
