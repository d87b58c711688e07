// The analyses' scenes show what the results hold: every curve as a series joined to the
// singular points it runs between, the singular points under their kind, the three-phase
// line at its temperature in degrees Celsius, one pair of curves per member of a family
// with its condition in the legend, a failed point as a gap, azeotropes marked where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/engine_calls.hpp"
#include "analysis/scenes/scenes.hpp"
#include "analysis/scenes/ternary_projection.hpp"
#include "analysis_test_support.hpp"
#include "render/renderer.hpp"

namespace analysis::scenes {
namespace {

using analysis::testing::kAtm;

const render::Series* titled(const render::Scene& s, const std::string& title) {
    for (const auto& series : s.series)
        if (series.title == title) return &series;
    return nullptr;
}

int legendEntries(const render::Scene& s, const std::string& title) {
    return static_cast<int>(std::count_if(s.series.begin(), s.series.end(), [&](const render::Series& series) {
        return series.legendVisible && series.title == title;
    }));
}

bool at(const render::Series& s, std::size_t k, const Fractions& x) {
    const PlanePoint p = project(x);
    return std::fabs(s.x[k] - p.x) < 1e-12 && std::fabs(s.y[k] - p.y) < 1e-12;
}

TEST(ResidueMapScene, DrawsEveryCurveBetweenItsSingularPointsAndTheirKinds) {
    EquilibriumCalls calls("NRTL", {"Acetone", "Chloroform", "Methanol"});
    const ResidueMap map = residueMap(calls, Condition::pressure(kAtm));
    const render::Scene s = residueMapScene(map, "NRTL");
    EXPECT_EQ(s.title, "Residue-curve map");
    EXPECT_EQ(s.caption, "Acetone \u2013 Chloroform \u2013 Methanol \u00b7 NRTL \u00b7 101.325 kPa \u00b7 mole fractions");
    EXPECT_EQ(s.axes[0].label, "x Acetone");
    EXPECT_EQ(s.axes[1].label, "x Chloroform");
    // The three components at the corners of the equilateral triangle, which the renderer
    // draws itself: no outline among the series.
    ASSERT_TRUE(s.ternary.has_value());
    EXPECT_EQ(s.ternary->components, (std::array<std::string, 3>{"Acetone", "Chloroform", "Methanol"}));
    EXPECT_EQ(s.ternary->thirdLabel, "x Methanol");
    EXPECT_EQ(s.ternary->form, render::TernaryForm::Equilateral);
    EXPECT_EQ(s.series.size(), map.curves.size() + 3);  // the curves and the three kinds of singular points
    double curveWidth = 0, boundaryWidth = 0;
    for (const auto& c : map.curves) {
        const auto it = std::find_if(s.series.begin(), s.series.end(), [&](const render::Series& r) {
            return r.id == c.id && r.symbol == render::kSymbolNone;
        });
        ASSERT_NE(it, s.series.end()) << c.id;
        EXPECT_EQ(it->colour.value, render::Colour{std::string(c.boundary ? "red" : "blue")}.value);
        ASSERT_TRUE(it->lineWidth.has_value());
        (c.boundary ? boundaryWidth : curveWidth) = *it->lineWidth;
        ASSERT_EQ(it->x.size(), c.points.size() + 2);
        EXPECT_TRUE(at(*it, 0, map.singularPoints[static_cast<std::size_t>(c.from)].x));
        EXPECT_TRUE(at(*it, it->x.size() - 1, map.singularPoints[static_cast<std::size_t>(c.to)].x));
        EXPECT_TRUE(at(*it, 1, c.points.front().x));
    }
    EXPECT_GE(boundaryWidth, 2 * curveWidth) << "the distillation boundaries drawn bold";
    EXPECT_EQ(legendEntries(s, "Residue curves"), 1);
    EXPECT_EQ(legendEntries(s, "Distillation boundaries"), 1);
    struct Expected {
        const char* title;
        Stability stability;
        std::size_t count;
    };
    for (const Expected& e : {Expected{"Unstable nodes", Stability::UnstableNode, 2},
                              Expected{"Stable nodes", Stability::StableNode, 2},
                              Expected{"Saddles", Stability::Saddle, 3}}) {
        const render::Series* m = titled(s, e.title);
        ASSERT_NE(m, nullptr) << e.title;
        EXPECT_EQ(m->lineStyle, render::kLineNone);
        ASSERT_EQ(m->x.size(), e.count) << e.title;
        std::size_t k = 0;
        for (const auto& p : map.singularPoints) {
            if (p.stability != e.stability) continue;
            EXPECT_TRUE(at(*m, k++, p.x)) << e.title;
        }
    }
    EXPECT_EQ(titled(s, "Liquid-liquid region"), nullptr);
    EXPECT_EQ(titled(s, "Degenerate points"), nullptr);
}

// The right-angled form draws the same series on the x-y axes, and adds the side the axes
// do not draw (x + y = 1), as fine as the frame and without a legend entry.
TEST(ResidueMapScene, RightAngledAddsTheHypotenuse) {
    EquilibriumCalls calls("NRTL", {"Acetone", "Chloroform", "Methanol"});
    const ResidueMap map = residueMap(calls, Condition::pressure(kAtm));
    const render::Scene equilateral = residueMapScene(map);
    const render::Scene right = residueMapScene(map, {}, render::TernaryForm::RightAngled);
    ASSERT_TRUE(right.ternary.has_value());
    EXPECT_EQ(right.ternary->form, render::TernaryForm::RightAngled);
    ASSERT_EQ(right.series.size(), equilateral.series.size() + 1);
    const render::Series& side = right.series.front();
    EXPECT_FALSE(side.legendVisible);
    EXPECT_EQ(side.x, (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(side.y, (std::vector<double>{0.0, 1.0}));
    for (std::size_t k = 0; k < equilateral.series.size(); ++k) EXPECT_EQ(right.series[k + 1].x, equilateral.series[k].x);
    EXPECT_EQ(equilateral.caption, "Acetone \u2013 Chloroform \u2013 Methanol \u00b7 101.325 kPa \u00b7 mole fractions")
        << "without a package the caption names none";
}

TEST(ResidueMapScene, ShadesTheLiquidLiquidRegion) {
    EquilibriumCalls calls("NRTL-LLE", {"Water", "Ethanol", "Benzene"});
    const ResidueMap map = residueMap(calls, Condition::pressure(kAtm));
    const render::Scene s = residueMapScene(map);
    const render::Series* outline = titled(s, "Liquid-liquid region");
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->lineStyle, render::kLineDashed);
    EXPECT_GT(outline->fillOpacity, 0.0);
    EXPECT_LT(outline->fillOpacity, 0.5) << "light enough to read the curves through";
    ASSERT_EQ(outline->x.size(), map.liquidLiquid.outline.size());
    for (std::size_t k = 0; k < outline->x.size(); ++k) EXPECT_TRUE(at(*outline, k, map.liquidLiquid.outline[k]));
}

TEST(CompleteBinaryScene, DrawsTheThreePhaseLineAtItsTemperatureAndBreaksTheBubbleCurveThere) {
    EquilibriumCalls calls("NRTL", {"Water", "1-Butanol"});
    const CompleteBinaryDiagram d = completeBinaryDiagram(calls, kAtm);
    const render::Scene s = completeBinaryScene(d);
    EXPECT_EQ(s.axes[1].label, "Temperature");
    EXPECT_EQ(s.axes[1].unit, "\u00b0C");
    const double t3 = celsiusFromKelvin(d.threePhase->t);
    const auto line = std::find_if(s.series.begin(), s.series.end(), [](const render::Series& r) {
        return r.title.rfind("Three-phase line", 0) == 0;
    });
    ASSERT_NE(line, s.series.end());
    ASSERT_EQ(line->x.size(), 2u);
    EXPECT_EQ(line->y[0], t3);
    EXPECT_EQ(line->y[1], t3);
    EXPECT_EQ(line->x[0], std::min(d.threePhase->liquid1, d.threePhase->liquid2));
    EXPECT_EQ(line->x[1], std::max(d.threePhase->liquid1, d.threePhase->liquid2));
    const render::Series* bubble = titled(s, "Bubble curve");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(std::count(bubble->x.begin(), bubble->x.end(), render::kGapValue), 1);
    const render::Series* vapour = titled(s, "Vapour of the three-phase line");
    ASSERT_NE(vapour, nullptr);
    EXPECT_EQ(vapour->x.front(), d.threePhase->vapour);
    const render::Series* lle = titled(s, "Liquid-liquid equilibrium");
    ASSERT_NE(lle, nullptr);
    EXPECT_EQ(lle->x.size(), 2 * d.liquids.size() + 1);  // both branches, open at the top
    // The region between the branches is shaded: the same points without the gap, one
    // polygon closed across the top by the three-phase line's liquids.
    const render::Series* region = titled(s, "Two liquids");
    ASSERT_NE(region, nullptr);
    EXPECT_GT(region->fillOpacity, 0.0);
    EXPECT_EQ(region->lineStyle, render::kLineNone);
    std::vector<double> branchX = lle->x;
    std::erase(branchX, render::kGapValue);
    EXPECT_EQ(region->x, branchX);
    EXPECT_EQ(region->x[d.liquids.size() - 1], d.liquids.front().liquid1);
    EXPECT_EQ(region->x[d.liquids.size()], d.liquids.front().liquid2);
}

// Every picture says what it shows, as the host's presentation of the extension's diagrams
// does: its kind as the title, the system, package, condition and basis in the caption, and
// the unit of each axis quantity.
TEST(AnalysisScenes, SayWhatTheyShow) {
    EquilibriumCalls ew("NRTL", {"Ethanol", "Water"});
    EquilibriumCalls wb("NRTL", {"Water", "1-Butanol"});
    const struct {
        render::Scene scene;
        const char* title;
        const char* caption;
        const char* horizontalUnit;
        const char* vertical;
        const char* verticalUnit;
    } cases[] = {
        {completeBinaryScene(completeBinaryDiagram(wb, kAtm), "NRTL"), "Complete T-x-x-y diagram",
         "Water \u2013 1-Butanol \u00b7 NRTL \u00b7 101.325 kPa \u00b7 mole fractions", "mol/mol", "Temperature", "\u00b0C"},
        {familyScene(binaryFamily(ew, {Condition::pressure(50e3), Condition::pressure(kAtm)}, 11), "NRTL"),
         "T-x-y diagrams", "Ethanol \u2013 Water \u00b7 NRTL \u00b7 50, 101.325 kPa \u00b7 mole fractions", "mol/mol",
         "Temperature", "\u00b0C"},
        {familyScene(binaryFamily(ew, {Condition::temperature(323.15), Condition::temperature(343.15)}, 11), "NRTL"),
         "P-x-y diagrams", "Ethanol \u2013 Water \u00b7 NRTL \u00b7 50, 70 \u00b0C \u00b7 mole fractions", "mol/mol",
         "Pressure", "kPa"},
        {volatilityScene(relativeVolatility(ew, Condition::pressure(kAtm), 11), "NRTL"), "Relative volatility",
         "Ethanol \u2013 Water \u00b7 NRTL \u00b7 101.325 kPa \u00b7 mole fractions", "mol/mol",
         "\u03b1\u2081\u2082 = (y\u2081/x\u2081) / (y\u2082/x\u2082)", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.scene.title, c.title);
        EXPECT_EQ(c.scene.caption, c.caption) << c.title;
        EXPECT_EQ(c.scene.axes[0].unit, c.horizontalUnit) << c.title;
        EXPECT_EQ(c.scene.axes[1].label, c.vertical) << c.title;
        EXPECT_EQ(c.scene.axes[1].unit, c.verticalUnit) << c.title;
        EXPECT_FALSE(c.scene.ternary.has_value()) << c.title;
        // Tick labels by the spacing (fixed-point), as under the extension's diagrams.
        EXPECT_EQ(c.scene.axes[0].format, "%.3f") << c.title;
        const render::Layout l = render::layout(c.scene);
        EXPECT_EQ(l.scales[0].labels.front(), "0.0") << c.title;
        EXPECT_EQ(l.scales[0].labels.back(), "1.0") << c.title;
    }
}

TEST(FamilyScene, HasAPairOfCurvesPerMemberAndGapsWhereAPointFailed) {
    EquilibriumCalls calls("NRTL", {"Ethanol", "Water"});
    const BinaryFamily f = binaryFamily(calls, {Condition::pressure(50e3), Condition::pressure(1e8)}, 11);
    const render::Scene s = familyScene(f);
    EXPECT_EQ(s.title, "T-x-y diagrams");
    const render::Series* bubble = titled(s, "Bubble curve, 50 kPa");
    const render::Series* dew = titled(s, "Dew curve, 50 kPa");
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(dew, nullptr);
    EXPECT_EQ(bubble->colour.value, dew->colour.value);
    EXPECT_NEAR(bubble->y.front(), celsiusFromKelvin(f.members[0].points.front().bubble), 1e-12);
    const render::Series* failed = titled(s, "Bubble curve, 100000 kPa");
    ASSERT_NE(failed, nullptr);
    EXPECT_NE(failed->colour.value, bubble->colour.value);
    for (double y : failed->y) EXPECT_EQ(y, render::kGapValue);
    const render::Series* az = titled(s, "Azeotrope");
    ASSERT_NE(az, nullptr);
    ASSERT_EQ(az->x.size(), 1u);
    EXPECT_EQ(az->x[0], f.members[0].azeotropes[0].x[0]);
    EXPECT_NEAR(az->y[0], celsiusFromKelvin(f.members[0].azeotropes[0].t), 1e-12);
}

TEST(FamilyScene, OfIsothermsRunsInKilopascal) {
    EquilibriumCalls calls("NRTL", {"Acetone", "Chloroform"});
    const BinaryFamily f = binaryFamily(calls, {Condition::temperature(323.15)}, 11);
    const render::Scene s = familyScene(f);
    EXPECT_EQ(s.axes[1].label, "Pressure");
    EXPECT_EQ(s.axes[1].unit, "kPa");
    const render::Series* bubble = titled(s, "Bubble curve, 50 °C");
    ASSERT_NE(bubble, nullptr);
    EXPECT_NEAR(bubble->y.back(), kilopascalFromPascal(f.members[0].points.back().bubble), 1e-12);
    const render::Series* az = titled(s, "Azeotrope");
    ASSERT_NE(az, nullptr);
    EXPECT_NEAR(az->y[0], kilopascalFromPascal(f.members[0].azeotropes[0].p), 1e-12);
}

TEST(AzeotropeMarkers, SitOnTheDiagonalOfAnXyDiagramAndSkipTernaryAzeotropes) {
    EquilibriumCalls calls("NRTL", {"Acetone", "Chloroform", "Methanol"});
    const auto found = findAzeotropes(calls, Condition::pressure(kAtm)).azeotropes;
    render::Scene s;
    markAzeotropes(s, found, BinaryAxes::VapourLiquid);
    ASSERT_EQ(s.series.size(), 1u);
    ASSERT_EQ(s.series[0].x.size(), 3u);  // the three binary ones
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(s.series[0].x[k], s.series[0].y[k]);
    render::Scene none;
    markAzeotropes(none, {}, BinaryAxes::TemperatureComposition);
    EXPECT_TRUE(none.series.empty());
}

TEST(VolatilityScene, PlotsAlphaWithTheLineOfOne) {
    EquilibriumCalls calls("NRTL", {"Ethanol", "Water"});
    const VolatilityCurve v = relativeVolatility(calls, Condition::pressure(kAtm), 21);
    const render::Scene s = volatilityScene(v);
    const render::Series* alpha = titled(s, "\u03b1\u2081\u2082");
    ASSERT_NE(alpha, nullptr);
    ASSERT_EQ(alpha->y.size(), v.points.size());
    EXPECT_EQ(alpha->y[3], v.points[3].alpha);
    const render::Series* one = titled(s, "\u03b1\u2081\u2082 = 1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->y, (std::vector<double>{1.0, 1.0}));
    const render::Series* az = titled(s, "Azeotrope");
    ASSERT_NE(az, nullptr);
    EXPECT_EQ(az->y, (std::vector<double>{1.0}));
    // It is a picture the renderer draws.
    EXPECT_GT(render::toPng(s).size(), 1000u);
}

}  // namespace
}  // namespace analysis::scenes
