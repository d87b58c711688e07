// The ternary plot: its calls, the envelope and tie-line layouts built from the point
// table, separator points, and when the envelope and tie lines are shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calc/binary_host.hpp"
#include "tests/plot/plot_support.hpp"

namespace dovrane::testing {
namespace {

constexpr double kGap = rt::kEmptyValue;

// A ternary data table of `points` points whose fields 2 to 5 (first-phase and
// second-phase ends of the tie line) are 10 r + 1 ... 10 r + 4, so every value names its
// point and field: a_r = (10r+1, 10r+2), b_r = (10r+3, 10r+4).
com::Array pointTable(int points) {
    com::Array t = com::Array::doubles(0, points - 1, 0, 5);
    for (int r = 0; r < points; ++r)
        for (int f = 2; f <= 5; ++f) t.d(r, f) = 10.0 * r + (f - 1);
    return t;
}

class TernaryHost : public BinaryHost {
public:
    explicit TernaryHost(com::Array table) {
        container->real("TabPage")->assign(1.0);
        container->array("Compt")->assign(com::Array::fromStrings({"Water", "Ethanol", "Benzene"}));
        container->matrix("datatabmatrix")->assign(std::move(table));
        container->log().clear();
    }
};

TEST(TernaryPlot, ABuildMakesItsCallsInOrder) {
    TernaryHost h(pointTable(3));
    h.aux.initializeTerPlot();

    const std::vector<std::string> expected = {
        "container.DeletePlot(\"TerPlot\")",
        "container.BuildPlot(\"TerPlot\", 0)",
        "container.FindVariable(\"Datatab2\")",
        "container.FindVariable(\"Datatab3\")",
        "container.FindVariable(\"Datatab4\")",
        "container.FindVariable(\"Datatab5\")",
        "container.FindVariable(\"datatab6\")",
        "container.FindVariable(\"datatab7\")",
        "TerPlot.SetText(\"TerPlot\")",
        "TerPlot.TitleData(\"Ternary Plot\")",
        "TerPlot.TitleBackgroundColour(12632256)",
        "TerPlot.TitleBackgroundVisible(True)",
        "TerPlot.TitleBorderColour(\"Blue\")",
        "TerPlot.TitleVisible(True)",
        "TerPlot.SetTitleBase(100, 17)",
        "TerPlot.DataPlotAreaBackgroundColour(12632256)",
        "datatabmatrix.GetValues()",
        "Datatab2.SetBounds(6)",
        "Datatab3.SetBounds(6)",
        "Datatab4.SetBounds(6)",
        "Datatab5.SetBounds(6)",
        "datatabmatrix.GetValues()",
        "Datatab2.SetValues(...)",
        "Datatab4.SetValues(...)",
        "Datatab3.SetValues(...)",
        "Datatab5.SetValues(...)",
        "TerPlot.CreateXYDataSet(2, \"Tie Lines\")",
        "TerPlot.SetDataSetXData(2, <Datatab4>)",
        "TerPlot.SetDataSetYData(2, <Datatab5>)",
        "TerPlot.SetDataSetColour(2, \"Red\")",
        "TerPlot.CreateXYDataSet(1, \"Phase envelope\")",
        "TerPlot.SetDataSetXData(1, <Datatab2>)",
        "TerPlot.SetDataSetYData(1, <Datatab3>)",
        "TerPlot.SetDataSetColour(1, \"Blue\")",
        "datatab6.SetBounds(2)",
        "datatab7.SetBounds(2)",
        "datatab6.SetValues(...)",
        "datatab7.SetValues(...)",
        "TerPlot.CreateXYDataSet(3, \" \")",
        "TerPlot.SetDataSetXData(3, <datatab6>)",
        "TerPlot.SetDataSetYData(3, <datatab7>)",
        "TerPlot.SetDataSetColour(3, \"black\")",
        "TerPlot.SetDataSetLegendVisibility(3, False)",
        "TerPlot.ShowDataSet(1, True)",
        "TerPlot.ShowDataSet(2, True)",
        "TerPlot.ShowDataSet(3, True)",
        "TerPlot.SetDataSetSymbol(1, 101)",
        "TerPlot.SetAxisFormat(1, \"%4.2f\")",
        "TerPlot.SetAxisFormat(0, \"%4.2f\")",
        "TerPlot.SetDataSetLineStyle(1, 0)",
        "TerPlot.SetDataSetLineStyle(2, 0)",
        "Compt.GetValues()",
        "TerPlot.SetAxisLabelData(0, \"x Water\")",
        "Compt.GetValues()",
        "TerPlot.SetAxisLabelData(1, \"x Ethanol\")",
        "TerPlot.SetAxisLabelVisible(0, True)",
        "TerPlot.SetAxisLabelVisible(1, True)",
        "TerPlot.SetAxisVisible(1, True)",
        "TerPlot.SetAxisVisible(0, True)",
        "TerPlot.DataPlotAreaBackgroundVisible(True)",
        "TerPlot.DataPlotAreaBorderVisible(True)",
        "TerPlot.DataPlotAreaBorderVisible(True)",
        "TerPlot.LegendDynamicAlignment(False)",
        "TerPlot.LegendVisible(True)",
        "TerPlot.GridVisible(True)",
        "TerPlot.SetLegendBase(220, 30)",
        "TerPlot.LegendDirection(0)",
    };
    EXPECT_EQ(withoutValues(h.log()), expected);
    EXPECT_TRUE(h.aux.plotcomplete);
    EXPECT_FALSE(h.aux.ploterror);
    EXPECT_EQ(h.series("datatab6"), (std::vector<double>{1, 0}));
    EXPECT_EQ(h.series("datatab7"), (std::vector<double>{0, 1}));
}

// Points P0, P1, P2 with ends a and b: envelope a0 a1 a2 b2 b1 b0, tie lines a0 b0 b1 a1 a2 b2.
TEST(TernaryPlotLayout, EnvelopeAndTieLinesOfThreePoints) {
    TernaryHost h(pointTable(3));
    h.aux.initializeTerPlot();
    EXPECT_EQ(h.series("Datatab2"), (std::vector<double>{1, 11, 21, 23, 13, 3}));
    EXPECT_EQ(h.series("Datatab3"), (std::vector<double>{2, 12, 22, 24, 14, 4}));
    EXPECT_EQ(h.series("Datatab4"), (std::vector<double>{1, 3, 13, 11, 21, 23}));
    EXPECT_EQ(h.series("Datatab5"), (std::vector<double>{2, 4, 14, 12, 22, 24}));
}

TEST(TernaryPlotLayout, ASeparatorPointIsCopiedAsGapsAtItsOwnAndItsMirroredIndex) {
    // A separator in the middle: envelope indices 1 and 4, tie-line indices 2 and 3.
    com::Array middle = pointTable(3);
    for (int f = 2; f <= 5; ++f) middle.d(1, f) = kGap;
    TernaryHost h(middle);
    h.aux.initializeTerPlot();
    EXPECT_EQ(h.series("Datatab2"), (std::vector<double>{1, kGap, 21, 23, kGap, 3}));
    EXPECT_EQ(h.series("Datatab5"), (std::vector<double>{2, 4, kGap, kGap, 22, 24}));

    // The last point a separator: between the two halves of the envelope.
    com::Array last = pointTable(3);
    for (int f = 2; f <= 5; ++f) last.d(2, f) = kGap;
    TernaryHost g(last);
    g.aux.initializeTerPlot();
    EXPECT_EQ(g.series("Datatab2"), (std::vector<double>{1, 11, kGap, kGap, 13, 3}));
    EXPECT_EQ(g.series("Datatab4"), (std::vector<double>{1, 3, 13, 11, kGap, kGap}));
}

// Envelope and tie lines show from three points on; the hypotenuse always shows and has
// no legend entry.
TEST(TernaryPlotLayout, EnvelopeAndTieLinesShowFromThreePointsOn) {
    for (const int points : {1, 2, 3}) {
        TernaryHost h(pointTable(points));
        h.aux.initializeTerPlot();
        const bool shown = points >= 3;
        EXPECT_EQ(static_cast<bool>(h.aux.showternsets), shown) << points << " points";
        const render::Scene scene = h.container->plot("TerPlot")->scene();
        ASSERT_EQ(scene.series.size(), 3u);
        EXPECT_EQ(scene.series[0].visible, shown) << "envelope, " << points << " points";
        EXPECT_EQ(scene.series[1].visible, shown) << "tie lines, " << points << " points";
        EXPECT_TRUE(scene.series[2].visible);
        EXPECT_FALSE(scene.series[2].legendVisible);
        EXPECT_EQ(scene.series[2].title, " ");
        EXPECT_EQ(h.series("Datatab2").size(), static_cast<std::size_t>(2 * points));
    }
    // One point: both lines hold that point's two ends.
    TernaryHost one(pointTable(1));
    one.aux.initializeTerPlot();
    EXPECT_EQ(one.series("Datatab2"), (std::vector<double>{1, 3}));
    EXPECT_EQ(one.series("Datatab4"), (std::vector<double>{1, 3}));
}

TEST(TernaryPlotFailures, ATableWithoutSixFieldsOrTwoComponentsResetsThePlot) {
    TernaryHost narrow(com::Array::doubles(0, 2, 0, 3));
    narrow.aux.initializeTerPlot();
    EXPECT_TRUE(narrow.aux.ploterror);
    EXPECT_FALSE(narrow.aux.plotcomplete);
    EXPECT_EQ(narrow.container->text("TerPlot")->text(), "Terplot") << "the reset names the plot variable";

    TernaryHost oneName(pointTable(3));
    oneName.container->array("Compt")->assign(com::Array::fromStrings({"Water"}));
    oneName.aux.initializeTerPlot();
    EXPECT_TRUE(oneName.aux.ploterror);
    EXPECT_FALSE(oneName.aux.plotcomplete);
    const render::Scene scene = oneName.container->plot("TerPlot")->scene();
    for (const render::Series& s : scene.series) EXPECT_FALSE(s.visible);
}

}  // namespace
}  // namespace dovrane::testing
