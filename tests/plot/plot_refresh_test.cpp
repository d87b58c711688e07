// The plot reset: its calls, the page it picks, and that it leaves the same state however
// often it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calc/binary_host.hpp"
#include "tests/plot/plot_support.hpp"

namespace dovrane::testing {
namespace {

std::vector<std::string> resetCalls(const std::string& plot, const std::string& nameText) {
    return {
        "container.ClearStatusBar()",
        "Tabpage.GetValue()",
        plot + ".SetText(\"" + nameText + "\")",
        "container.BuildPlot(\"" + plot + "\", 0)",
        plot + ".UseCursorStyle(False)",
        plot + ".TitleData(\"\")",
        plot + ".TitleVisible(False)",
        "container.FindVariable(\"Datatab2\")",
        "Datatab2.SetBounds(1)",
        "Datatab2.SetValues([0, 0])",
        plot + ".CreateXYDataSet(1, \"\")",
        plot + ".SetDataSetXData(1, <Datatab2>)",
        plot + ".SetDataSetYData(1, <Datatab2>)",
        plot + ".SetDataSetColour(1, \"blue\")",
        plot + ".CreateXYDataSet(2, \"\")",
        plot + ".SetDataSetXData(2, <Datatab2>)",
        plot + ".SetDataSetYData(2, <Datatab2>)",
        plot + ".SetDataSetColour(2, \"blue\")",
        plot + ".CreateXYDataSet(3, \"\")",
        plot + ".SetDataSetXData(3, <Datatab2>)",
        plot + ".SetDataSetYData(3, <Datatab2>)",
        plot + ".SetDataSetColour(3, \"blue\")",
        plot + ".ShowDataSet(2, False)",
        plot + ".ShowDataSet(1, False)",
        plot + ".ShowDataSet(3, False)",
        plot + ".SetAxisLabelVisible(0, False)",
        plot + ".SetAxisLabelVisible(1, False)",
        plot + ".LegendVisible(False)",
        plot + ".GridVisible(False)",
        plot + ".SetAxisVisible(1, False)",
        plot + ".SetAxisVisible(0, False)",
        plot + ".DataPlotAreaBackgroundColour(12632256)",
        plot + ".DataPlotAreaBackgroundVisible(False)",
        plot + ".DataPlotAreaBorderVisible(False)",
    };
}

// After a binary build with two sets, the reset adds a third and hides all three.
TEST(PlotRefresh, AResetOfTheBinaryPlotMakesItsCallsInOrderAndHidesThreeSets) {
    BinaryHost h;
    h.binary(1, 0, 10);
    ASSERT_EQ(h.aux.calcplot(), rt::kTrue);
    h.aux.initializeBinPlot();
    ASSERT_EQ(h.container->plot("BinPlot")->dataSetCount(), 2);
    h.container->log().clear();

    h.aux.refreshPlot();

    EXPECT_EQ(h.log(), resetCalls("BinPlot", "BinPlot"));
    EXPECT_FALSE(h.aux.plotcomplete);
    EXPECT_EQ(h.series("Datatab2"), std::vector<double>{0.0});
    EXPECT_EQ(h.series("DtT1").size(), 11u) << "the other series are not touched";
    const render::Scene scene = h.container->plot("BinPlot")->scene();
    ASSERT_EQ(scene.series.size(), 3u);
    for (const render::Series& s : scene.series) {
        EXPECT_FALSE(s.visible);
        EXPECT_EQ(s.x, std::vector<double>{0.0});
        EXPECT_EQ(s.y, std::vector<double>{0.0});
    }
}

// Only a page of exactly 0 is the binary page.
TEST(PlotRefresh, ANonZeroPageResetsTheTernaryPlot) {
    for (const double page : {0.5, 1.0, 2.0}) {
        BinaryHost h;
        h.container->real("TabPage")->assign(page);
        h.container->log().clear();
        h.aux.refreshPlot();
        EXPECT_EQ(h.log(), resetCalls("TerPlot", "Terplot")) << "page " << page;
        EXPECT_EQ(h.container->plot("BinPlot"), nullptr);
        ASSERT_NE(h.container->plot("TerPlot"), nullptr) << "made by BuildPlot when it did not exist";
        EXPECT_EQ(h.container->plot("TerPlot")->dataSetCount(), 3);
    }
}

TEST(PlotRefresh, ResettingTwiceLeavesTheStateOfResettingOnce) {
    BinaryHost h;
    h.binary(0, 0, 10);
    ASSERT_EQ(h.aux.calcplot(), rt::kTrue);
    h.aux.initializeBinPlot();
    h.aux.refreshPlot();
    const std::string once = describeScene(h.container->plot("BinPlot")->scene());
    h.aux.refreshPlot();
    EXPECT_EQ(describeScene(h.container->plot("BinPlot")->scene()), once);
    EXPECT_FALSE(h.aux.plotcomplete);
}

// From the page on, a failure ends the reset quietly where it is.
TEST(PlotRefresh, AFailureInsideTheResetEndsItQuietly) {
    BinaryHost h;
    h.container->real("TabPage")->assign(0.0);
    h.aux.plotcomplete = true;
    h.container->faults().fail("FindVariable", "Datatab2");
    EXPECT_NO_THROW(h.aux.refreshPlot());
    EXPECT_FALSE(h.aux.plotcomplete);
    const std::vector<std::string> plotCalls = h.log("BinPlot");
    ASSERT_FALSE(plotCalls.empty());
    EXPECT_EQ(plotCalls.back(), "TitleVisible(False)");
    EXPECT_EQ(h.container->plot("BinPlot")->dataSetCount(), 0);
}

}  // namespace
}  // namespace dovrane::testing
