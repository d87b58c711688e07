// The host's presentation of its plots from its own variables: the facts of each page's
// diagram, the caption, the axis units, the table's units and the ternary frame; what the
// extension set on the plot stays as it set it.
#include <gtest/gtest.h>

#include <optional>

#include "standalone/objects/plot_presentation.hpp"
#include "support/container_fixture.hpp"
#include "support/scripted_fluid.hpp"

namespace standalone {
namespace {

using testing::ContainerFixture;

struct PresentationFixture : ContainerFixture {
    explicit PresentationFixture(const std::string& package = "NRTL") {
        if (!package.empty()) flowsheet.setFluidPackage(makeScriptedPackage(package, {}));
    }
    void set(const std::string& tag, std::optional<double> value) { container->real(tag)->assign(value); }
    void names(const std::string& tag, const std::vector<std::string>& names) {
        com::Array a = com::Array::strings(0, static_cast<int>(names.size()) - 1);
        for (std::size_t i = 0; i < names.size(); ++i) a.s(static_cast<int>(i)) = names[i];
        container->array(tag)->assign(a);
    }
    // The plot as the extension left it: a title and labelled axes.
    RecordingPlot& plot(const std::string& name) {
        com::Ptr<host::Plot> p;
        side->BuildPlot(name, p, 0);
        p->TitleData(name == "TerPlot" ? "Ternary Plot" : "Binary Plot");
        p->TitleVisible(rt::kTrue);
        p->SetAxisLabelData(0, "x Ethanol");
        p->SetAxisLabelData(1, "Temperature");
        p->SetAxisFormat(0, "%4.2f");
        return *container->plot(name);
    }
};

const char* kDash = "\u2013";
const char* kDot = "\u00b7";

std::string joined(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) out += (out.empty() ? "" : std::string(" ") + kDot + " ") + p;
    return out;
}

struct BinaryCase {
    const char* what;
    std::optional<double> option, pbin, tbin, basis;
    const char* kind;
    std::optional<double> pressure, temperature;  // the facts' fixed conditions
    std::string condition;                       // as the caption writes it
    const char* yUnit;
};

TEST(Presentation, BinaryPageFromTheViewsVariables) {
    const BinaryCase cases[] = {
        {"T-x-y at its pressure", 1, 101.325, std::nullopt, 0, "T-x-y", 101.325, std::nullopt, "101.325 kPa", "\u00b0C"},
        {"T-x-y: a leftover temperature is not its condition", 1, 50, 80, 0, "T-x-y", 50, std::nullopt, "50 kPa", "\u00b0C"},
        {"P-x-y at its temperature", 2, std::nullopt, 70, 0, "P-x-y", std::nullopt, 70, "70 \u00b0C", "kPa"},
        {"x-y at a temperature", 0, std::nullopt, 78.5, 0, "x-y", std::nullopt, 78.5, "78.5 \u00b0C", "mol/mol"},
        {"x-y: a temperature comes before a pressure", 0, 101.325, 40, 0, "x-y", std::nullopt, 40, "40 \u00b0C", "mol/mol"},
        {"x-y at a pressure", 0, 200, std::nullopt, 0, "x-y", 200, std::nullopt, "200 kPa", "mol/mol"},
        {"mass basis", 0, 200, std::nullopt, 1, "x-y", 200, std::nullopt, "200 kPa", "kg/kg"},
    };
    for (const BinaryCase& c : cases) {
        PresentationFixture fx;
        fx.set("BinOptions", c.option);
        fx.set("Pbin", c.pbin);
        fx.set("Tbin", c.tbin);
        fx.set("Fractions", c.basis);
        fx.set("Nsteps", 20);
        fx.names("Compb", {"Ethanol", "Water"});
        const DiagramFacts f = diagramFacts(*fx.container, false);
        EXPECT_EQ(f.kind, c.kind) << c.what;
        EXPECT_EQ(f.components, (std::vector<std::string>{"Ethanol", "Water"})) << c.what;
        EXPECT_EQ(f.package, "NRTL") << c.what;
        EXPECT_EQ(f.pressure, c.pressure) << c.what;
        EXPECT_EQ(f.temperature, c.temperature) << c.what;
        EXPECT_EQ(f.steps, 20) << c.what;
        const bool mass = c.basis == 1;
        EXPECT_EQ(captionOf(f), joined({std::string("Ethanol ") + kDash + " Water", "NRTL", c.condition,
                                        mass ? "mass fractions" : "mole fractions"}))
            << c.what;

        const render::Scene scene = presentedScene(*fx.container, fx.plot("BinPlot"));
        EXPECT_EQ(scene.caption, captionOf(f)) << c.what;
        EXPECT_EQ(scene.axes[0].unit, mass ? "kg/kg" : "mol/mol") << c.what;
        EXPECT_EQ(scene.axes[1].unit, c.yUnit) << c.what;
        EXPECT_FALSE(scene.ternary.has_value()) << c.what;
        // What the extension set stays as it set it.
        EXPECT_EQ(scene.title, "Binary Plot");
        EXPECT_EQ(scene.axes[0].label, "x Ethanol");
        EXPECT_EQ(scene.axes[0].format, "%4.2f");
    }
}

TEST(Presentation, TernaryPageNamesTheCorners) {
    PresentationFixture fx("NRTL-LLE");
    fx.set("TernOptions", 0);
    fx.set("Tter", 25);
    fx.set("Pter", 101.325);
    fx.set("Fractions(ter)", 0);
    fx.set("DeltaX", 0.1);
    fx.set("Increment", 0.05);
    fx.names("Compt", {"Water", "Ethanol", "Benzene"});
    const DiagramFacts f = diagramFacts(*fx.container, true);
    EXPECT_EQ(f.kind, "liquid-liquid");
    EXPECT_EQ(f.sweep, 0.1);
    EXPECT_EQ(f.tieStep, 0.05);
    EXPECT_EQ(captionOf(f), joined({std::string("Water ") + kDash + " Ethanol " + kDash + " Benzene", "NRTL-LLE", "25 \u00b0C",
                                    "101.325 kPa", "mole fractions"}));

    for (const auto form : {render::TernaryForm::Equilateral, render::TernaryForm::RightAngled}) {
        const render::Scene scene = presentedScene(*fx.container, fx.plot("TerPlot"), form);
        ASSERT_TRUE(scene.ternary.has_value());
        EXPECT_EQ(scene.ternary->components, (std::array<std::string, 3>{"Water", "Ethanol", "Benzene"}));
        EXPECT_EQ(scene.ternary->thirdLabel, "x Benzene");
        EXPECT_EQ(scene.ternary->form, form);
        EXPECT_TRUE(scene.axes[0].unit.empty()) << "the corners carry the names; fractions need no unit";
    }
    // Without three chosen components the corners cannot be named: a plain plot.
    fx.names("Compt", {"Water", "Ethanol"});
    EXPECT_FALSE(presentedScene(*fx.container, fx.plot("TerPlot")).ternary.has_value());
}

// Settings without a value and a flowsheet without a package are left out of the caption.
TEST(Presentation, WhatTheHostDoesNotKnowIsLeftOut) {
    PresentationFixture fx("");
    fx.set("BinOptions", 1);
    fx.set("Pbin", std::nullopt);
    fx.names("Compb", {"Ethanol"});
    const DiagramFacts f = diagramFacts(*fx.container, false);
    EXPECT_EQ(f.package, "");
    EXPECT_FALSE(f.pressure.has_value());
    EXPECT_EQ(captionOf(f), joined({"Ethanol", "mole fractions"}));
    EXPECT_EQ(captionOf(DiagramFacts{}), "");
}

struct UnitsCase {
    const char* kind;
    bool ternary, mass;
    int columns;
    std::vector<std::string> units;
};

TEST(Presentation, TableColumnUnits) {
    const UnitsCase cases[] = {
        {"T-x-y", false, false, 3, {"mol/mol", "\u00b0C", "\u00b0C"}},
        {"P-x-y", false, true, 3, {"kg/kg", "kPa", "kPa"}},
        {"x-y", false, false, 2, {"mol/mol", "mol/mol"}},
        {"liquid-liquid", true, false, 6, std::vector<std::string>(6, "mol/mol")},
        {"T-x-y", false, false, 0, {}},
    };
    for (const UnitsCase& c : cases) {
        DiagramFacts f;
        f.kind = c.kind;
        f.ternary = c.ternary;
        f.massBasis = c.mass;
        EXPECT_EQ(columnUnits(f, c.columns), c.units) << c.kind;
    }
}

TEST(Presentation, TernaryPlotByName) {
    EXPECT_TRUE(isTernaryPlot("TerPlot"));
    EXPECT_TRUE(isTernaryPlot("terplot"));
    EXPECT_FALSE(isTernaryPlot("BinPlot"));
}

}  // namespace
}  // namespace standalone
