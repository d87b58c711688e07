// The measured data over the real extension's diagrams: the host reads the diagram the
// view shows as the calculation takes it, places the measurements for the picture it shows
// (the extension's plot object is left as the extension built it), and compares the
// flowsheet's package with them - the very model the diagram was computed with, so that
// the diagram's own points deviate by nothing.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "measured/data_file.hpp"
#include "standalone/actions/actions.hpp"
#include "standalone/data_overlay/data_overlay.hpp"
#include "standalone/fluid/fluid_package.hpp"
#include "support/temp_folder.hpp"

namespace standalone {
namespace {

using measured::DiagramKind;

struct View {
    std::string package;  // "default": the default package
    std::vector<std::string> components;
    bool ternary = false;
    double option = 1;  // BinOptions or TernOptions
    bool mass = false;
    std::optional<double> t, p;
    int steps = 10;
};

class DataOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostOptions options;
        options.registryFile = folder / "registry.json";
        host = std::make_unique<Host>(options);
        user = std::make_unique<Actions>(*host);
    }

    PlacedExtension& show(const View& v, bool plot) {
        if (v.package == "default") {
            const auto defaults = defaultPackageSpec();
            user->changePackage(defaults.propertyPackage, defaults.components);
        } else {
            user->changePackage(v.package, v.components);
        }
        PlacedExtension& e = user->place();
        if (v.ternary) user->setValue("Tabpage", 1);
        for (const auto& name : v.components) {
            user->setText("selectedComp", name);
            user->press("msgaddcomp");
        }
        user->setValue(v.ternary ? "TernOptions" : "BinOptions", v.option);
        user->setValue(v.ternary ? "Fractions(ter)" : "Fractions", v.mass ? 1 : 0);
        if (!v.ternary) user->setValue("Nsteps", v.steps);
        if (v.p) user->setValue(v.ternary ? "Pter" : "Pbin", *v.p);
        if (v.t) user->setValue(v.ternary ? "Tter" : "Tbin", *v.t);
        if (plot) user->press("MsgPlot");
        return e;
    }

    support::TempFolder folder;
    std::unique_ptr<Host> host;
    std::unique_ptr<Actions> user;
};

struct FrameCase {
    std::string name;
    View view;
    DiagramKind kind;
    std::optional<double> t, p;  // what the frame holds
    std::string package, plot;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class ShownDiagramTest : public DataOverlayTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(ShownDiagramTest, IsTheDiagramTheCalculationComputes) {
    const auto& c = GetParam();
    const auto shown = shownDiagram(show(c.view, false));
    EXPECT_EQ(shown.frame.kind, c.kind);
    EXPECT_EQ(shown.frame.temperature, c.t);
    EXPECT_EQ(shown.frame.pressure, c.p);
    EXPECT_EQ(shown.frame.massBasis, c.view.mass);
    ASSERT_EQ(shown.frame.components.size(), c.view.components.size());
    for (std::size_t i = 0; i < c.view.components.size(); ++i)
        EXPECT_EQ(shown.frame.components[i].displayName, c.view.components[i]);
    EXPECT_EQ(shown.propertyPackage, c.package);
    EXPECT_EQ(shown.plotName, c.plot);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ShownDiagramTest,
    ::testing::Values(
        FrameCase{"Txy", {"NRTL", {"Water", "Ethanol"}, false, 1, false, {}, 101.325}, DiagramKind::Txy, {}, 101.325,
                  "NRTL", "BinPlot"},
        FrameCase{"PxyMass", {"UNIQUAC", {"Ethanol", "Water"}, false, 2, true, 50.0, {}}, DiagramKind::Pxy, 50.0, {},
                  "UNIQUAC", "BinPlot"},
        // An x-y diagram is computed at the temperature when it has one, else at the pressure.
        FrameCase{"XyAtTemperature", {"NRTL", {"Ethanol", "Water"}, false, 0, false, 70.0, {}}, DiagramKind::Xy,
                  70.0, {}, "NRTL", "BinPlot"},
        FrameCase{"XyAtPressure", {"NRTL", {"Ethanol", "Water"}, false, 0, false, {}, 50.0}, DiagramKind::Xy, {}, 50.0,
                  "NRTL", "BinPlot"},
        FrameCase{"TernaryLiquidLiquid", {"default", {"Water", "Ethyl Acetate", "Ethanol"}, true, 0, false, 25.0, 101.325},
                  DiagramKind::TernaryLiquidLiquid, 25.0, 101.325, "NRTL", "TerPlot"},
        FrameCase{"TernaryVapourLiquid", {"NRTL", {"Water", "Ethanol", "Methanol"}, true, 1, true, 80.0, 60.0},
                  DiagramKind::TernaryVapourLiquid, 80.0, 60.0, "NRTL", "TerPlot"}),
    [](const auto& info) { return info.param.name; });

TEST_F(DataOverlayTest, AnIncompleteViewIsNoDiagram) {
    View v{"NRTL", {"Water"}, false, 1, false, {}, 101.325};
    EXPECT_THROW(shownDiagram(show(v, false)), std::runtime_error);
    View noCondition{"NRTL", {"Water", "Ethanol"}, false, 1, false, {}, {}};
    EXPECT_THROW(shownDiagram(show(noCondition, false)), std::runtime_error);
}

struct OwnPointsCase {
    std::string name;
    View view;
    double tolerance;  // K or relative, of the saturation solver
};

void PrintTo(const OwnPointsCase& c, std::ostream* os) { *os << c.name; }

class OwnPointsTest : public DataOverlayTest, public ::testing::WithParamInterface<OwnPointsCase> {};

// The diagram's table written as measured data (bubble rows of x and the bubble value,
// dew rows of y = x and the dew value): the statistics use the same model, so every
// deviation is the solver's tolerance, and every row lands on the diagram.
TEST_P(OwnPointsTest, TheDiagramsOwnPointsDeviateByNothing) {
    const auto& c = GetParam();
    PlacedExtension& e = show(c.view, true);
    ASSERT_EQ(e.container().text("Infotext")->text(), "OK");
    const bool txy = c.view.option == 1;
    const com::Array& table = e.container().matrix("datatabmatrix")->values();
    std::string text = fmt::format("# components: {}, {}\n# fixed: {}\ny1,x1,T,P\n", c.view.components[0],
                                   c.view.components[1], txy ? "P" : "T");
    int rows = 0;
    for (int i = table.lbound(1); i <= table.ubound(1); ++i) {
        const double x = table.d(i, 0);
        if (x <= 0.0 || x >= 1.0) continue;  // a pure component has no vapour of the other
        const double condition = txy ? *c.view.p : *c.view.t;
        const auto row = [&](const std::string& liquid, const std::string& vapour, double value) {
            text += txy ? fmt::format("{},{},{:.17g},{:.17g}\n", vapour, liquid, value, condition)
                        : fmt::format("{},{},{:.17g},{:.17g}\n", vapour, liquid, condition, value);
            ++rows;
        };
        row(fmt::format("{:.17g}", x), "", table.d(i, 1));  // bubble point
        row("", fmt::format("{:.17g}", x), table.d(i, 2));  // dew point
    }
    std::istringstream in(text);
    const auto data = measured::readMeasuredData(in, "own.csv");
    const auto shown = overlayMeasuredData(e, data);
    EXPECT_EQ(shown.overlay.rowsDrawn, rows);
    EXPECT_TRUE(shown.statistics.failures.empty());
    const std::string quantity = txy ? "T" : "P_rel";
    bool found = false;
    for (const auto& q : shown.statistics.quantities) {
        if (q.name != quantity) continue;
        found = true;
        EXPECT_EQ(q.count, rows);
        EXPECT_LT(std::fabs(q.largest), c.tolerance) << "at line " << q.largestLine;
    }
    EXPECT_TRUE(found) << quantity;

    // The extension's plot object is as the extension built it; the markers go over the
    // scene the host shows.
    const auto own = e.container().plot("BinPlot")->scene();
    auto picture = own;
    measured::addOverlay(picture, shown.overlay);
    ASSERT_EQ(picture.series.size(), own.series.size() + 1);
    EXPECT_EQ(picture.series.back().title, "measured");
    EXPECT_EQ(picture.series.back().x.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(e.container().plot("BinPlot")->scene().series.size(), own.series.size());
}

INSTANTIATE_TEST_SUITE_P(
    Packages, OwnPointsTest,
    ::testing::Values(
        // The default package holds more components than the pair; the statistics take the pair.
        OwnPointsCase{"DefaultPackageTxy", {"default", {"Ethanol", "Water"}, false, 1, false, {}, 101.325}, 1e-6},
        OwnPointsCase{"UniquacPxy", {"UNIQUAC", {"Water", "Ethanol"}, false, 2, false, 60.0, {}}, 1e-6},
        OwnPointsCase{"PengRobinsonTxy", {"Peng-Robinson", {"Methanol", "Water"}, false, 1, false, {}, 200.0}, 1e-6}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace standalone
