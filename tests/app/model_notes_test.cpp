// What the tools say about the model behind a diagram, as a user running them sees it:
// where each pair's parameters come from on standard error, an ideal pair as a warning
// that --strict turns into a refusal, the user's own parameter files, and the discovery
// commands `dovrane components` and `dovrane pairs`. Also the diagrams that the UNIFAC
// fills make possible: the three-phase lines of water with toluene and benzene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "com/array.hpp"
#include "standalone/fluid/fluid_package.hpp"
#include "support/reference_points.hpp"
#include "tool_runner.hpp"

namespace fs = std::filesystem;
using apptest::readFile;
using apptest::runTool;
using apptest::TempFolder;
using apptest::ToolResult;
using apptest::writeFile;

namespace {

const std::string kDash = " \u2013 ";
const std::string kWaterNitrogen =
    "Water" + kDash + "Nitrogen: ideal (no fitted NRTL set, and UNIFAC (Dortmund) cannot predict it: no groups for Nitrogen)";

class ModelNotesTest : public ::testing::Test {
protected:
    ToolResult tool(std::vector<std::string> args, std::vector<std::string> environment = {}) {
        return runTool({std::move(args), temp / "registry.json", temp.path(), {}, std::move(environment)});
    }
    TempFolder temp;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The lines of a tool's standard error that are about the model (not the registration notice).
std::vector<std::string> modelLines(const std::string& err, const std::string& command) {
    std::vector<std::string> out;
    for (const auto& l : lines(err))
        if (l.find("Registered the extension") == std::string::npos) out.push_back(l.substr(("dovrane " + command + ": ").size()));
    return out;
}

std::vector<std::vector<double>> csvNumbers(const std::string& text) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);  // the labels
    while (std::getline(in, line)) {
        std::vector<double> row;
        std::istringstream l(line);
        for (std::string cell; std::getline(l, cell, ',');) row.push_back(cell.empty() ? NAN : std::stod(cell));
        rows.push_back(row);
    }
    return rows;
}

// "NRTL" has no fitted set for water - toluene or water - benzene; the sets regressed from
// UNIFAC (Dortmund) split the liquid, and at one atmosphere every liquid between the two
// mutual solubilities boils at the one three-phase temperature, near the measured one.
struct Heterogeneous {
    const char* name;
    std::string components;
    std::string reference;  // tests/reference/saturation_points.csv
};

class HeterogeneousAzeotropeTest : public ModelNotesTest, public ::testing::WithParamInterface<Heterogeneous> {};

TEST_P(HeterogeneousAzeotropeTest, TheBubbleCurveIsAFlatThreePhaseLine) {
    const Heterogeneous& c = GetParam();
    const ToolResult r = tool({"plot", "--package", "NRTL", "--components", c.components, "--diagram", "txy",
                               "--pressure", "101.325", "--strict", "--out", "txy"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const std::string pair = c.components.substr(0, c.components.find(',')) + kDash +
                             c.components.substr(c.components.find(',') + 1);
    EXPECT_EQ(modelLines(r.err, "plot"), std::vector<std::string>{pair + ": UNIFAC (Dortmund), no fitted NRTL set"});
    const auto rows = csvNumbers(readFile(temp / "txy" / "table.csv"));
    ASSERT_EQ(rows.size(), 51u);
    // x = 0.1 .. 0.9 lie well inside the gap (the water-poor liquid holds a few per cent
    // of water near the boiling point).
    double low = 1e9, high = -1e9;
    for (const auto& row : rows)
        if (row[0] > 0.09 && row[0] < 0.91) {
            low = std::min(low, row[1]);
            high = std::max(high, row[1]);
        }
    EXPECT_LT(high - low, 1e-6) << "the three-phase line is not flat";
    for (const auto& row : rows) EXPECT_GE(row[1], low - 1e-6) << "x = " << row[0] << " boils below the three-phase line";
    const auto& measured = support::saturationReference(c.reference);
    EXPECT_NEAR(low, measured.value, measured.tolerance) << measured.source;
    // Below the pure components' boiling points, as a heterogeneous azeotrope must be.
    EXPECT_LT(low, rows.front()[1]);
    EXPECT_LT(low, rows.back()[1]);
}

INSTANTIATE_TEST_SUITE_P(Water, HeterogeneousAzeotropeTest,
                         ::testing::Values(Heterogeneous{"Toluene", "Water,Toluene", "water-toluene-three-phase"},
                                           Heterogeneous{"Benzene", "Water,Benzene", "water-benzene-three-phase"}),
                         [](const auto& info) { return std::string(info.param.name); });

// "UNIFAC-LLE" draws the water - 1-butanol - toluene liquid-liquid diagram at 25 C: each
// tie line is an equilibrium (a flash of its global composition gives its two liquids)
// and balances (the global composition lies on the line between them).
TEST_F(ModelNotesTest, UnifacLleDrawsWaterButanolToluene) {
    const ToolResult r = tool({"plot", "--package", "UNIFAC-LLE", "--components", "Water,1-Butanol,Toluene", "--diagram",
                               "lle", "--temperature", "25", "--pressure", "101.325", "--out", "lle"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    EXPECT_EQ(modelLines(r.err, "plot"), (std::vector<std::string>{"Water" + kDash + "1-Butanol: UNIFAC-LLE, predicted from groups",
                                                                   "Water" + kDash + "Toluene: UNIFAC-LLE, predicted from groups",
                                                                   "1-Butanol" + kDash + "Toluene: UNIFAC-LLE, predicted from groups"}));
    const auto rows = csvNumbers(readFile(temp / "lle" / "table.csv"));
    const auto package = standalone::FlowsheetFluidPackage::create("UNIFAC-LLE", {"Water", "1-Butanol", "Toluene"});
    const auto fluid = package->createFluid();
    fluid->SetTemperature(25);
    fluid->SetPressure(101.325);
    int tieLines = 0;
    for (const auto& row : rows) {
        if (row.size() < 6 || std::any_of(row.begin(), row.begin() + 6, [](double v) { return std::isnan(v) || v < 0; }))
            continue;  // a separator
        const double g[3] = {row[0], row[1], 1 - row[0] - row[1]};
        const double a[3] = {row[2], row[3], 1 - row[2] - row[3]}, b[3] = {row[4], row[5], 1 - row[4] - row[5]};
        if (std::abs(a[0] - b[0]) < 1e-3) continue;  // the plait point's neighbourhood
        const double cross = (b[0] - a[0]) * (g[1] - a[1]) - (b[1] - a[1]) * (g[0] - a[0]);
        EXPECT_NEAR(cross, 0.0, 1e-9) << "tie line " << tieLines;
        fluid->SetMolarFractions(com::Variant(com::Array::fromDoubles({g[0], g[1], g[2]})));
        fluid->TPFlash();
        const auto phases = fluid->Phases();
        ASSERT_EQ(phases->Count(), 2) << "tie line " << tieLines;
        const auto first = phases->Item(0)->MolarFractionsValue().array().doubleData();
        const auto second = phases->Item(1)->MolarFractionsValue().array().doubleData();
        const bool same = std::abs(first[0] - a[0]) < std::abs(first[0] - b[0]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(first[k], same ? a[k] : b[k], 1e-6) << "tie line " << tieLines << ", component " << k;
            EXPECT_NEAR(second[k], same ? b[k] : a[k], 1e-6) << "tie line " << tieLines << ", component " << k;
        }
        ++tieLines;
    }
    EXPECT_GE(tieLines, 10);
}

// A pair without a prediction is a warning; --strict refuses the diagram with exit code 1
// and writes nothing.
TEST_F(ModelNotesTest, AnIdealPairIsAWarningAndStrictRefusesIt) {
    const std::vector<std::string> args{"plot", "--package", "NRTL", "--components", "Water,Nitrogen", "--diagram", "txy",
                                        "--pressure", "101.325", "--steps", "10", "--out", "ideal"};
    const ToolResult warned = tool(args);
    ASSERT_EQ(warned.exitCode, 0) << warned.err;
    const auto said = modelLines(warned.err, "plot");
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said[0], "warning: " + kWaterNitrogen);
    EXPECT_TRUE(fs::exists(temp / "ideal" / "plot.png"));

    auto strict = args;
    strict.back() = "strict";
    strict.push_back("--strict");
    const ToolResult refused = tool(strict);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(lines(refused.err).back(), "dovrane plot: --strict refuses a pair without a prediction: " + kWaterNitrogen);
    EXPECT_FALSE(fs::exists(temp / "strict"));
    // Also when automatic calculation computed the diagram before the plot button.
    auto automatic = strict;
    automatic.insert(automatic.end(), {"--set", "Autocalc=1"});
    const ToolResult refusedToo = tool(automatic);
    EXPECT_EQ(refusedToo.exitCode, 1) << refusedToo.err;
    EXPECT_EQ(lines(refusedToo.err).back(), lines(refused.err).back());
    EXPECT_FALSE(fs::exists(temp / "strict"));

    // The host's analyses list no pairs and take no user files: refused, not ignored.
    for (const char* option : {"--strict", "--parameters"}) {
        std::vector<std::string> analysis{"plot", "--package", "NRTL", "--components", "Water,Nitrogen", "--diagram",
                                          "alpha", "--pressure", "101.325", "--out", "alpha", option};
        if (std::string(option) == "--parameters") analysis.push_back((temp / "none.csv").string());
        const ToolResult r = tool(analysis);
        EXPECT_EQ(r.exitCode, 2) << option;
        EXPECT_EQ(lines(r.err).back(), "dovrane plot: --parameters and --strict apply to the extension's diagrams only");
        EXPECT_FALSE(fs::exists(temp / "alpha"));
    }
}

// Pascals typed into the kPa field: the diagram cannot be drawn, and the tool says why
// the condition is suspect, in the units it takes; a trace gets the same warning. The
// same in a single saturation point of dovrane flash.
TEST_F(ModelNotesTest, APressureAboveEveryCriticalPressureIsAWarningWithItsUnit) {
    const std::string warning =
        "warning: 101325 kPa (1013.25 bar) is above the critical pressure of every component (the highest: Water, "
        "22064 kPa); pressures are in kPa";
    const ToolResult plotted = tool({"plot", "--package", "NRTL", "--components", "Ethanol,Water", "--diagram", "txy",
                                     "--pressure", "101325", "--steps", "10", "--trace", "--out", "pascals"});
    EXPECT_EQ(plotted.exitCode, 1);
    const auto said = modelLines(plotted.err, "plot");
    EXPECT_NE(std::find(said.begin(), said.end(), warning), said.end()) << plotted.err;
    const auto all = lines(plotted.err);  // --trace: the trace window's lines come first
    EXPECT_NE(std::find(all.begin(), all.end(), "Warning: " + warning.substr(std::string("warning: ").size())), all.end())
        << plotted.err;
    EXPECT_FALSE(fs::exists(temp / "pascals"));

    const ToolResult flashed = tool(
        {"flash", "--package", "NRTL", "--components", "Ethanol,Water", "--z", "0.5,0.5", "--saturation-at-pressure", "101325"});
    EXPECT_EQ(flashed.exitCode, 1);
    const auto flashSaid = modelLines(flashed.err, "flash");
    EXPECT_NE(std::find(flashSaid.begin(), flashSaid.end(), warning), flashSaid.end()) << flashed.err;

    // At one atmosphere nothing of the kind.
    const ToolResult normal = tool({"plot", "--package", "NRTL", "--components", "Ethanol,Water", "--diagram", "txy",
                                    "--pressure", "101.325", "--steps", "10", "--out", "kpa"});
    ASSERT_EQ(normal.exitCode, 0) << normal.err;
    EXPECT_EQ(normal.err.find("critical pressure"), std::string::npos) << normal.err;
}

// --parameters FILE and DOVRANE_PARAMETERS: the user's rows win over the shipped ones and
// are named with file and line; the option takes the place of the variable (whose faulty
// file then does not matter); a faulty file is exit code 1 naming its line, with nothing
// written.
TEST_F(ModelNotesTest, TheUsersParameterFiles) {
    const fs::path mine = temp / "mine.csv", faulty = temp / "faulty.csv";
    writeFile(mine, "i,j,a_ij,b_ij_K,a_ji,b_ji_K,alpha\nwater,toluene,0,0,0,0,0.3\n");
    writeFile(faulty, "i,j,a_ij,b_ij_K,a_ji,b_ji_K,alpha\nwater,toluene,0,0,0\n");
    const std::string line = "Water" + kDash + "Toluene: your NRTL set (" + mine.string() + ", line 2)";
    const std::vector<std::string> plot{"plot", "--package", "NRTL", "--components", "Water,Toluene", "--diagram", "txy",
                                        "--pressure", "101.325", "--steps", "10"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    const ToolResult option = tool(with(plot, {"--parameters", mine.string(), "--out", "option"}));
    ASSERT_EQ(option.exitCode, 0) << option.err;
    EXPECT_EQ(modelLines(option.err, "plot"), std::vector<std::string>{line});
    const ToolResult variable = tool(with(plot, {"--out", "variable"}), {"DOVRANE_PARAMETERS=" + mine.string()});
    ASSERT_EQ(variable.exitCode, 0) << variable.err;
    EXPECT_EQ(modelLines(variable.err, "plot"), std::vector<std::string>{line});
    // Tau = 0: an ideal solution, miscible throughout: no flat line any more, the bubble
    // point falls all the way from toluene's boiling point to water's.
    const auto rows = csvNumbers(readFile(temp / "option" / "table.csv"));
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i][1], rows[i - 1][1] - 0.5) << "x = " << rows[i][0];
    EXPECT_EQ(readFile(temp / "option" / "table.csv"), readFile(temp / "variable" / "table.csv"));

    const ToolResult replaced = tool(with(plot, {"--parameters", mine.string(), "--out", "replaced"}),
                                     {"DOVRANE_PARAMETERS=" + faulty.string()});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;

    for (const char* name : {"plot", "flash", "pairs"}) {
        const std::string command = name;
        std::vector<std::string> args;
        if (command == "plot") args = with(plot, {"--parameters", faulty.string(), "--out", "faulty"});
        if (command == "flash")
            args = {"flash", "--package", "NRTL", "--components", "Water,Toluene", "--z", "0.5,0.5",
                    "--saturation-at-pressure", "101.325", "--parameters", faulty.string()};
        if (command == "pairs") args = {"pairs", "--package", "NRTL", "--components", "Water,Toluene", "--parameters", faulty.string()};
        const ToolResult r = tool(args);
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_TRUE(r.out.empty()) << command << ": " << r.out;
        EXPECT_NE(r.err.find("dovrane " + command + ": " + faulty.string() + ", line 2"), std::string::npos)
            << command << ": " << r.err;
    }
    EXPECT_FALSE(fs::exists(temp / "faulty"));
    const ToolResult pairs = tool({"pairs", "--package", "NRTL", "--components", "water,toluene", "--parameters", mine.string()});
    EXPECT_EQ(pairs.out, line + "\n");
}

TEST_F(ModelNotesTest, ComponentsListsAndSearchesTheDatabase) {
    const ToolResult all = tool({"components"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const auto rows = lines(all.out);
    EXPECT_EQ(rows.size(), 428u);  // a header and every component
    EXPECT_EQ(rows[0].rfind("ID", 0), 0u);
    for (const char* column : {"NAME", "CAS", "FORMULA", "TB (C)"}) EXPECT_NE(rows[0].find(column), std::string::npos);

    struct Search {
        std::string text;
        std::vector<std::string> first;  // the ids the search lists first, in order
        std::size_t count;
    };
    const std::vector<Search> searches = {
        {"xylene", {"o-xylene", "p-xylene", "m-xylene"}, 7},  // then the four ethylxylenes
        {"XYLENE", {"o-xylene", "p-xylene", "m-xylene"}, 7},
        {"64-17-5", {"ethanol"}, 1},                          // a CAS number
        {"c7h8", {"toluene"}, 5},                             // the formula first, then those that hold it (the cresols, anisole)
        {"Water", {"water"}, 1},
    };
    for (const auto& s : searches) {
        const ToolResult r = tool({"components", "--search", s.text});
        ASSERT_EQ(r.exitCode, 0) << s.text << ": " << r.err;
        const auto found = lines(r.out);
        ASSERT_EQ(found.size(), s.count + 1) << s.text << "\n" << r.out;
        for (std::size_t k = 0; k < s.first.size(); ++k)
            EXPECT_EQ(found[k + 1].substr(0, found[k + 1].find(' ')), s.first[k]) << s.text;
    }
    const ToolResult xylene = tool({"components", "--search", "o-xylene"});
    const auto row = lines(xylene.out).at(1);
    for (const char* field : {"o-Xylene", "95-47-6", "C8H10", "144.40"}) EXPECT_NE(row.find(field), std::string::npos) << row;

    const ToolResult none = tool({"components", "--search", "unobtainium"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.empty());
    EXPECT_EQ(none.err, "dovrane components: no component matches \"unobtainium\"\n");
}

TEST_F(ModelNotesTest, PairsSaysWhereEachPairComesFrom) {
    const ToolResult r = tool({"pairs", "--package", "nrtl", "--components", "Ethanol,Water,Toluene,Nitrogen"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto listed = lines(r.out);
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed[0].rfind("Ethanol" + kDash + "Water: fitted NRTL set (Gmehling, Onken et al., DECHEMA", 0), 0u) << listed[0];
    EXPECT_EQ(listed[3], "Water" + kDash + "Toluene: UNIFAC (Dortmund), no fitted NRTL set");
    EXPECT_EQ(listed[4], kWaterNitrogen);
    EXPECT_EQ(r.err, "dovrane pairs: warning: 3 of 6 pairs end up without a prediction\n");

    const ToolResult strict = tool({"pairs", "--package", "NRTL", "--components", "Water,Nitrogen", "--strict"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_EQ(strict.out, kWaterNitrogen + "\n");
    // A UNIFAC package says which pairs it cannot predict (the package would refuse them).
    const ToolResult unifac = tool({"pairs", "--package", "UNIFAC (Dortmund)", "--components", "Water,Nitrogen"});
    EXPECT_EQ(unifac.out, "Water" + kDash + "Nitrogen: UNIFAC (Dortmund) cannot predict the pair: no groups for Nitrogen\n");
    // The default package's pairs without --components: its eight components.
    const ToolResult defaults = tool({"pairs", "--package", "default"});
    EXPECT_EQ(lines(defaults.out).size(), 28u);
    EXPECT_EQ(defaults.err, "");

    const ToolResult unknown = tool({"pairs", "--package", "NRTL", "--components", "Water,Ethenol"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("unknown component \"Ethenol\"; closest known names: \"Ethanol\""), std::string::npos)
        << unknown.err;
    const ToolResult noPackage = tool({"pairs", "--components", "Water,Ethanol"});
    EXPECT_EQ(noPackage.exitCode, 2);
}

}  // namespace
