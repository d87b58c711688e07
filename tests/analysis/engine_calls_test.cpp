// The analyses' adapter onto the engine near a mixture critical point of an equation of
// state, where a composition's two-phase range can end in two dew points (or two bubble
// points): a bubble point is always one (the vapour that appears is richer in the light
// component of a zeotropic pair), and a dew point likewise; the pair's critical points at
// a fixed pressure or temperature are where the bubble and dew curves meet.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/azeotropes.hpp"
#include "analysis/engine_calls.hpp"

namespace analysis {
namespace {

struct NearCritical {
    const char* what;
    Condition condition;
    double from, to;  // x(methane) across the critical composition
};

TEST(EquilibriumCalls, NearACriticalPointBubbleAndDewPointsAreWhatTheySay) {
    const NearCritical cases[] = {
        {"P-x-y at 90 C", Condition::temperature(kelvinFromCelsius(90.0)), 0.50, 0.70},
        {"T-x-y at 5000 kPa", Condition::pressure(5.0e6), 0.11, 0.16},
        {"T-x-y at 5000 kPa, methane-rich", Condition::pressure(5.0e6), 0.990, 0.999},
    };
    constexpr int kSteps = 80;
    for (const NearCritical& c : cases) {
        EquilibriumCalls calls("Peng-Robinson", {"Methane", "n-Butane"});
        int bubbles = 0, dews = 0;
        for (int k = 0; k <= kSteps; ++k) {
            const double x = c.from + (c.to - c.from) * k / kSteps;
            BubblePoint b;
            DewPoint d;
            // Methane is the light component and the pair has no azeotrope.
            if (calls.bubble(c.condition, {x, 1.0 - x, 0.0}, b)) {
                ++bubbles;
                EXPECT_GT(b.y[0], x) << c.what << ": the bubble point of x = " << x << " is a dew point";
            }
            if (calls.dew(c.condition, {x, 1.0 - x, 0.0}, d)) {
                ++dews;
                EXPECT_LT(d.x[0], x) << c.what << ": the dew point of y = " << x << " is a bubble point";
            }
        }
        EXPECT_GT(bubbles, 0) << c.what;
        EXPECT_GT(dews, 0) << c.what;
    }
}

TEST(EquilibriumCalls, CriticalPointsAreWhereTheCurvesMeet) {
    EquilibriumCalls calls("Peng-Robinson", {"Methane", "n-Butane"});
    const Condition at = Condition::pressure(5.0e6);
    const std::vector<CriticalPoint> found = calls.criticalPoints(at);
    ASSERT_EQ(found.size(), 2u);
    for (const CriticalPoint& cp : found) {
        EXPECT_DOUBLE_EQ(cp.p, 5.0e6);
        // Beside the critical composition the two curves pass within 0.1 K of it.
        double nearest = INFINITY;
        for (double dx : {-1e-3, 1e-3}) {
            const double x = cp.x1 + dx;
            BubblePoint b;
            DewPoint d;
            if (calls.bubble(at, {x, 1.0 - x, 0.0}, b)) nearest = std::fmin(nearest, std::fabs(b.t - cp.t));
            if (calls.dew(at, {x, 1.0 - x, 0.0}, d)) nearest = std::fmin(nearest, std::fabs(d.t - cp.t));
        }
        EXPECT_LT(nearest, 0.1) << "x = " << cp.x1;
    }
    // At a fixed temperature the critical point is the highest pressure of the envelope.
    const std::vector<CriticalPoint> at90 = calls.criticalPoints(Condition::temperature(kelvinFromCelsius(90.0)));
    ASSERT_EQ(at90.size(), 1u);
    EXPECT_NEAR(at90[0].x1, 0.5563, 1e-3);
    // An activity model has no vapour-liquid critical point, and a ternary none of a pair.
    EquilibriumCalls nrtl("NRTL", {"Ethanol", "Water"});
    EXPECT_TRUE(nrtl.criticalPoints(Condition::pressure(101325.0)).empty());
    EquilibriumCalls ternary("Peng-Robinson", {"Methane", "Ethane", "n-Butane"});
    EXPECT_TRUE(ternary.criticalPoints(Condition::pressure(5.0e6)).empty());
}

TEST(EquilibriumCalls, TheAzeotropeSearchFindsNoneAtACriticalPoint) {
    // At 90 C the curves of methane - n-butane close at x = 0.556, where vapour and liquid
    // are one: the search took the dew points beyond it for bubble points and reported a
    // minimum-boiling azeotrope there.
    EquilibriumCalls calls("Peng-Robinson", {"Methane", "n-Butane"});
    EXPECT_TRUE(findAzeotropes(calls, Condition::temperature(kelvinFromCelsius(90.0))).azeotropes.empty());
    EXPECT_TRUE(findAzeotropes(calls, Condition::pressure(5.0e6)).azeotropes.empty());
}

}  // namespace
}  // namespace analysis
