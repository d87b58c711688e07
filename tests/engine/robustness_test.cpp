// Sweeps that must never hang, crash or hand back a number that is not the answer:
// every composition at 0.001 steps for three binaries at several pressures, and a grid
// over a ternary triangle.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/solvers/equilibrium.hpp"
#include "engine_test_support.hpp"

namespace engine {
namespace {

using testing::allFinite;
using testing::package;

struct SweepCase {
    std::string package, a, b;
};

class BinarySweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(BinarySweep, EveryCompositionAtSeveralPressures) {
    const SweepCase& c = GetParam();
    const auto pkg = package(c.package, {c.a, c.b});
    Equilibrium eq(*pkg.model);
    SaturationPoint bubble, dew;
    int failures = 0;
    for (double p : {2e4, 101325.0, 5e5}) {
        for (int k = 0; k <= 1000; ++k) {
            const double x = k / 1000.0;
            const std::vector<double> z{x, 1.0 - x};
            eq.bubble(SaturationSpec::Temperature, p, z, bubble);
            eq.dew(SaturationSpec::Temperature, p, z, dew);
            for (const SaturationPoint* s : {&bubble, &dew}) {
                if (s->status != Status::Ok) {
                    ++failures;
                    continue;
                }
                EXPECT_TRUE(std::isfinite(s->t) && s->t > 0.0);
                EXPECT_TRUE(allFinite(s->incipient));
            }
            if (bubble.status == Status::Ok && dew.status == Status::Ok) {
                EXPECT_LE(bubble.t, dew.t + 1e-7) << "x = " << x << " P = " << p;
            }
        }
    }
    // These systems have a bubble and a dew point everywhere at these pressures.
    EXPECT_EQ(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Systems, BinarySweep,
                         ::testing::Values(SweepCase{"NRTL", "Ethanol", "Water"},
                                           SweepCase{"NRTL", "Water", "1-Butanol"},
                                           SweepCase{"NRTL-LLE", "Water", "1-Butanol"},
                                           SweepCase{"Peng-Robinson", "Benzene", "Toluene"}));

TEST(TernarySweep, WaterEthanolBenzeneTriangle) {
    const auto pkg = package("NRTL-LLE", {"Water", "Ethanol", "Benzene"});
    Equilibrium eq(*pkg.model);
    FlashResult r;
    constexpr int kSteps = 40;
    int split = 0;
    for (int i = 0; i <= kSteps; ++i)
        for (int j = 0; i + j <= kSteps; ++j) {
            const std::vector<double> z{double(i) / kSteps, double(j) / kSteps, double(kSteps - i - j) / kSteps};
            for (double t : {298.15, 340.0}) {
                eq.flash(t, 101325.0, z, r);
                ASSERT_EQ(r.status, Status::Ok) << z[0] << " " << z[1] << " " << z[2] << " T " << t;
                for (const auto& ph : r.phases) {
                    EXPECT_TRUE(allFinite(ph.x));
                    EXPECT_TRUE(std::isfinite(ph.amount));
                }
                if (r.phases.size() > 1) ++split;
            }
        }
    EXPECT_GT(split, 100);  // the big water-benzene gap is found
}

}  // namespace
}  // namespace engine
