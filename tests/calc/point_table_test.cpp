// The ternary point table: the layout of a stored tie line, the trace state it leaves
// (length, midpoint, slope text), the running maxima, and what a failure leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/empty_value.hpp"
#include "runtime/errors.hpp"
#include "ternary_test_support.hpp"

namespace dovrane::ternary_testing {
namespace {

// The trace state of one trace, as the edge tracer keeps it.
struct TraceState {
    com::Array table = TernaryHost::freshTable();
    TieLineLengths dist;
    TieLineMidpoints mid;
    TieLineSlopes slopes;
    std::int16_t tablepos = 0;
    float biggestx = 0.0f, biggesty = 0.0f;
};

// Flashes the fluid at `overall` and stores the tie line.
void store(TernaryHost& host, TraceState& s, const Ternary& overall) {
    host.aux.fluid->SetMolarFractions(com::Array::fromDoubles(packageOf(overall)));
    host.aux.fluid->TPFlash();
    host.aux.insertpoint(s.table, s.dist, positions(), s.mid, s.tablepos, s.biggestx, s.biggesty, s.slopes);
}

standalone::FlashResult withVapour(double vapourFraction, const Ternary& vapour, const Ternary& liquid) {
    standalone::FlashResult r;
    r.vapourFraction = vapourFraction;
    r.phases = {{0, packageOf(vapour)}, {1, packageOf(liquid)}};
    return r;
}

TEST(PointTableTest, StoresOverallAndBothLiquidsAndMakesTheStoredTieLineCurrent) {
    // A vapour listed first (index 0) is not stored.
    TernaryHost host([](const Ternary&) {
        standalone::FlashResult r = liquids({{0.7, 0.2, 0.1}, {0.1, 0.3, 0.6}});
        r.phases.insert(r.phases.begin(), {0, packageOf({0.3, 0.3, 0.4})});
        return r;
    });
    TraceState s;
    store(host, s, {0.4, 0.25, 0.35});

    EXPECT_EQ(s.table.ubound(2), 0) << "the first point fills the zero column";
    const std::array<double, 6> expected{0.4, 0.25, 0.7, 0.2, 0.1, 0.3};
    for (int r = 0; r < 6; ++r) EXPECT_DOUBLE_EQ(s.table.d(r, 0), expected[r]) << "row " << r;
    EXPECT_EQ(s.tablepos, 1);
    EXPECT_DOUBLE_EQ(s.dist(0), std::sqrt(0.6 * 0.6 + 0.1 * 0.1));
    EXPECT_DOUBLE_EQ(s.mid(0, 0), 0.4);
    EXPECT_DOUBLE_EQ(s.mid(1, 0), 0.25);
    EXPECT_DOUBLE_EQ(s.mid(2, 0), 0.35);
    EXPECT_EQ(s.slopes(0), "-0.166666666666667");
    EXPECT_EQ(s.slopes(1), "") << "the previous tie line of a fresh trace";
    EXPECT_EQ(s.dist(1), 0.0);

    // The next point appends one column and shifts the trace state.
    host.setFlash([](const Ternary&) { return liquids({{0.6, 0.25, 0.15}, {0.2, 0.25, 0.55}}); });
    const double firstDist = s.dist(0);
    store(host, s, {0.4, 0.25, 0.35});
    EXPECT_EQ(s.table.ubound(2), 1);
    EXPECT_EQ(s.tablepos, 2);
    EXPECT_DOUBLE_EQ(s.table.d(2, 0), 0.7) << "the first point is kept";
    EXPECT_DOUBLE_EQ(s.table.d(2, 1), 0.6);
    EXPECT_EQ(s.dist(1), firstDist);
    EXPECT_DOUBLE_EQ(s.mid(0, 1), 0.4);
    EXPECT_EQ(s.slopes(1), "-0.166666666666667");
    EXPECT_EQ(s.slopes(0), "0");
}

struct SlopeCase {
    const char* name;
    double x1, y1, x2, y2;  // components 1 and 2 of the first and second liquid
    const char* text;
};

TEST(PointTableTest, SlopeTexts) {
    const std::vector<SlopeCase> cases{
        {"same component-1 fraction", 0.3, 0.1, 0.3, 0.6, "Infinite"},
        {"same component-2 fraction", 0.1, 0.3, 0.6, 0.3, "0"},
        {"negative zero", 0.6, 0.3, 0.1, 0.3, "0"},
        {"fifteen significant digits", 0.1, 0.2, 0.4, 0.3, "0.333333333333333"},
        {"negative, rounded", 0.1, 0.2, 0.4, 0.0, "-0.666666666666667"},
        {"rounding hides the last binary digits", 0.1, 0.1, 0.2, 0.13, "0.3"},
        {"exponent form", 0.25, 0.5, 0.75, 0.5 + std::ldexp(1.0, -20), "1.9073486328125E-06"},
        {"large", 0.5, 0.1, 0.5 + std::ldexp(1.0, -30), 0.6, "536870912"},
        {"whole", 0.1, 0.1, 0.3, 0.5, "2"},
    };
    for (const SlopeCase& c : cases) {
        TernaryHost host([&](const Ternary&) {
            return liquids({{c.x1, c.y1, 1 - c.x1 - c.y1}, {c.x2, c.y2, 1 - c.x2 - c.y2}});
        });
        TraceState s;
        store(host, s, {0.3, 0.3, 0.4});
        EXPECT_EQ(s.slopes(0), c.text) << c.name;
    }
}

TEST(PointTableTest, AMissingSecondLiquidLeavesWhatTheColumnHeld) {
    TernaryHost host([](const Ternary&) { return liquids({{0.7, 0.2, 0.1}}); });
    // Into an existing column: rows 4 and 5 keep their content.
    TraceState s;
    s.table.d(4, 0) = 0.1;
    s.table.d(5, 0) = 0.4;
    store(host, s, {0.5, 0.3, 0.2});
    EXPECT_DOUBLE_EQ(s.table.d(4, 0), 0.1);
    EXPECT_DOUBLE_EQ(s.table.d(5, 0), 0.4);
    EXPECT_DOUBLE_EQ(s.mid(0, 0), 0.4);
    EXPECT_DOUBLE_EQ(s.mid(1, 0), 0.3);
    EXPECT_EQ(s.slopes(0), "-0.333333333333333");
    // Into a new column: rows 4 and 5 are 0, and the tie line runs to the origin.
    store(host, s, {0.5, 0.3, 0.2});
    EXPECT_EQ(s.table.d(4, 1), 0.0);
    EXPECT_EQ(s.table.d(5, 1), 0.0);
    EXPECT_DOUBLE_EQ(s.dist(0), std::sqrt(0.7 * 0.7 + 0.2 * 0.2));
    EXPECT_DOUBLE_EQ(s.mid(0, 0), 0.35);
}

TEST(PointTableTest, VapourLiquidTakesTheLiquidFromTheMaterialBalance) {
    const Ternary vapour{0.6, 0.3, 0.1}, liquid{0.2, 0.5, 0.3};
    const double v = 0.25;
    Ternary overall{};
    for (int k = 0; k < 3; ++k) overall[k] = (1 - v) * liquid[k] + v * vapour[k];
    TernaryHost host([&](const Ternary&) { return withVapour(v, vapour, liquid); });
    host.aux.plotType = 1;
    TraceState s;
    store(host, s, overall);
    EXPECT_DOUBLE_EQ(s.table.d(0, 0), overall[0]);
    EXPECT_DOUBLE_EQ(s.table.d(1, 0), overall[1]);
    EXPECT_NEAR(s.table.d(2, 0), liquid[0], 1e-15);
    EXPECT_NEAR(s.table.d(3, 0), liquid[1], 1e-15);
    EXPECT_DOUBLE_EQ(s.table.d(4, 0), vapour[0]);
    EXPECT_DOUBLE_EQ(s.table.d(5, 0), vapour[1]);
    EXPECT_EQ(s.biggestx, 0.6f);
    EXPECT_EQ(s.biggesty, rt::toSingle(s.table.d(3, 0)));
    EXPECT_EQ(host.count("Fluid.VapourFractionValue"), 1);
    EXPECT_EQ(host.count("Fluid.MassVapourFractionValue"), 0);
}

TEST(PointTableTest, VapourLiquidWithoutVapourStoresTheOverallCompositionAsTheLiquid) {
    TernaryHost host([](const Ternary&) { return withVapour(0.0, {0.6, 0.3, 0.1}, {0.2, 0.5, 0.3}); });
    host.aux.plotType = 1;
    TraceState s;
    store(host, s, {0.35, 0.45, 0.2});
    EXPECT_EQ(s.table.d(2, 0), s.table.d(0, 0));
    EXPECT_EQ(s.table.d(3, 0), s.table.d(1, 0));
}

TEST(PointTableTest, BasisSelectsFractionsAndVapourFraction) {
    struct Case {
        std::int16_t basis;
        const char* fractions;
        const char* vapourFraction;
    };
    // Only a basis of exactly 1 takes the mass vapour fraction; "no basis" reads mass
    // fractions but the molar vapour fraction.
    for (const Case& c : {Case{0, "Phase.MolarFractionsValue", "Fluid.VapourFractionValue"},
                          Case{1, "Phase.MassFractionsValue", "Fluid.MassVapourFractionValue"},
                          Case{rt::kEmptyInt, "Phase.MassFractionsValue", "Fluid.VapourFractionValue"}}) {
        TernaryHost host([](const Ternary&) { return withVapour(0.25, {0.6, 0.3, 0.1}, {0.2, 0.5, 0.3}); });
        host.aux.plotType = 1;
        host.aux.basis(1) = c.basis;
        TraceState s;
        store(host, s, {0.3, 0.45, 0.25});
        EXPECT_EQ(host.count(c.fractions), 2) << "basis " << c.basis;
        EXPECT_EQ(host.count(c.vapourFraction), 1) << "basis " << c.basis;
        EXPECT_EQ(host.count("Fluid.VapourFractionValue") + host.count("Fluid.MassVapourFractionValue"), 1);
    }
}

TEST(PointTableTest, MaximaOnlyRiseAndAreKeptInSinglePrecision) {
    TernaryHost host([](const Ternary&) { return liquids({{0.3, 0.1, 0.6}, {0.123456789012, 0.2, 0.676543210988}}); });
    TraceState s;
    s.biggestx = 0.9f;
    s.biggesty = rt::toSingle(0.1);
    store(host, s, {0.2, 0.15, 0.65});
    EXPECT_EQ(s.biggestx, 0.9f) << "a smaller value does not lower the maximum";
    EXPECT_EQ(s.biggesty, 0.2f);

    s.biggestx = 0.0f;
    s.biggesty = 0.2f;  // 0.2 in single precision is above the double 0.2: not raised
    store(host, s, {0.2, 0.15, 0.65});
    EXPECT_EQ(s.biggestx, rt::toSingle(0.3));
    EXPECT_EQ(s.biggesty, 0.2f);
    s.biggestx = 0.2f;
    host.setFlash([](const Ternary&) { return liquids({{0.123456789012, 0.1, 0.776543210988}}); });
    store(host, s, {0.2, 0.15, 0.65});
    EXPECT_EQ(s.biggestx, 0.2f);
    s.biggestx = 0.0f;
    store(host, s, {0.2, 0.15, 0.65});
    EXPECT_EQ(s.biggestx, static_cast<float>(0.123456789012));
}

TEST(PointTableTest, APhaseIndexAboveTwoEndsTheCallBeforeTheStateChanges) {
    TernaryHost host([](const Ternary&) {
        standalone::FlashResult r = liquids({{0.7, 0.2, 0.1}});
        r.phases.push_back({3, packageOf({0.1, 0.3, 0.6})});
        return r;
    });
    TraceState s;
    s.dist(0) = 0.5;
    s.slopes(0) = "1";
    EXPECT_THROW(store(host, s, {0.4, 0.25, 0.35}), rt::SubscriptError);
    EXPECT_DOUBLE_EQ(s.table.d(0, 0), 0.4) << "the rows written so far stay";
    EXPECT_DOUBLE_EQ(s.table.d(2, 0), 0.7);
    EXPECT_EQ(s.tablepos, 0);
    EXPECT_EQ(s.dist(0), 0.5);
    EXPECT_EQ(s.dist(1), 0.0);
    EXPECT_EQ(s.slopes(0), "1");
}

TEST(PointTableTest, AVapourFractionOfOneIsADivisionByZero) {
    TernaryHost host([](const Ternary&) { return withVapour(1.0, {0.6, 0.3, 0.1}, {0.2, 0.5, 0.3}); });
    host.aux.plotType = 1;
    TraceState s;
    EXPECT_THROW(store(host, s, {0.5, 0.3, 0.2}), rt::DivisionByZeroError);
    EXPECT_DOUBLE_EQ(s.table.d(4, 0), 0.6);
    EXPECT_EQ(s.tablepos, 0);
}

TEST(PointTableTest, GrowsByOneColumnOnly) {
    TernaryHost host([](const Ternary&) { return liquids({{0.7, 0.2, 0.1}, {0.1, 0.3, 0.6}}); });
    TraceState s;
    s.tablepos = 2;  // two beyond the last column
    EXPECT_THROW(store(host, s, {0.4, 0.25, 0.35}), rt::SubscriptError);
    EXPECT_EQ(s.tablepos, 2);
}

TEST(PointTableTest, APositionBeyondSixteenBitsOverflowsAfterTheStateIsUpdated) {
    TernaryHost host([](const Ternary&) { return liquids({{0.7, 0.2, 0.1}, {0.1, 0.3, 0.6}}); });
    TraceState s;
    s.table = com::Array::doubles(0, 5, 0, 32766);
    s.tablepos = 32767;
    EXPECT_THROW(store(host, s, {0.4, 0.25, 0.35}), rt::OverflowError);
    EXPECT_EQ(s.table.ubound(2), 32767);
    EXPECT_DOUBLE_EQ(s.table.d(2, 32767), 0.7);
    EXPECT_DOUBLE_EQ(s.mid(0, 0), 0.4);
    EXPECT_EQ(s.tablepos, 32767);
}

}  // namespace
}  // namespace dovrane::ternary_testing
