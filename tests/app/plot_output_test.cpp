// What `dovrane plot` writes besides the table, as a user finds it: the pictures in the
// formats, size, resolution, style and ternary form asked for, and the record of the result
// (plot.json, and on standard output with --json) with the conditions and pair sources.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

#include "tool_runner.hpp"

namespace fs = std::filesystem;
using apptest::readFile;
using apptest::runTool;
using apptest::TempFolder;
using apptest::ToolResult;
using nlohmann::json;

namespace {

const std::vector<std::string> kMainJob{"plot", "--package", "default", "--components", "Ethanol,Water",
                                        "--diagram", "txy", "--pressure", "101.325"};
// One of the host's own analyses, drawn by the same renderer with the same options.
const std::vector<std::string> kAlpha{"plot", "--package", "default", "--components", "Ethanol,Water",
                                      "--diagram", "alpha", "--pressure", "101.325"};
const std::vector<std::string> kResidue{"plot", "--package", "NRTL", "--components", "Acetone,Chloroform,Methanol",
                                        "--diagram", "residue", "--pressure", "101.325"};
const std::vector<std::string> kLle{"plot", "--package", "NRTL-LLE", "--components", "Water,Ethanol,Benzene",
                                    "--diagram", "lle", "--temperature", "25", "--pressure", "101.325"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PlotOutput : public ::testing::Test {
protected:
    ToolResult tool(const std::vector<std::string>& args) { return runTool({args, temp / "registry.json", temp.path(), {}}); }
    json record(const std::string& folder) { return json::parse(readFile(temp / folder / "plot.json")); }
    std::vector<std::string> files(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(temp / folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder temp;
};

// Width and height from a PNG's header.
std::pair<std::uint32_t, std::uint32_t> pngSize(const std::string& png) {
    auto word = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png.at(at + i));
        return v;
    };
    constexpr std::size_t kWidthAt = 16, kHeightAt = 20;  // signature, chunk length and type, then IHDR
    return {word(kWidthAt), word(kHeightAt)};
}

TEST_F(PlotOutput, TheMainJobIsRecordedWithItsConditionsAndPairSources) {
    const ToolResult r = tool(with(kMainJob, {"--out", "main"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json j = record("main");
    const ToolResult version = tool({"--version"});
    EXPECT_EQ("dovrane " + j["tool"]["version"].get<std::string>() + "\n", version.out);
    EXPECT_EQ(j["diagram"], "txy");
    EXPECT_EQ(j["components"], json({"Ethanol", "Water"}));
    EXPECT_EQ(j["package"], "NRTL");
    EXPECT_EQ(j["pressures"], json({101.325}));
    EXPECT_FALSE(j.contains("temperatures"));
    EXPECT_EQ(j["units"], json({{"temperature", "\u00b0C"}, {"pressure", "kPa"}}));
    EXPECT_EQ(j["basis"], "mole");
    EXPECT_EQ(j["settings"]["steps"], 50);
    ASSERT_EQ(j["pairs"].size(), 1u);
    const json& pair = j["pairs"][0];
    EXPECT_EQ(pair["components"], json({"Water", "Ethanol"}));  // in the package's order
    EXPECT_EQ(pair["origin"], "fitted");
    EXPECT_EQ(pair["warning"], false);
    // The line names the set and its source.
    EXPECT_NE(pair["text"].get<std::string>().find("fitted NRTL set (Gmehling"), std::string::npos) << pair["text"];
    EXPECT_TRUE(j["warnings"].empty());
    EXPECT_TRUE(j["failedPoints"].empty());
    EXPECT_EQ(j["informationBar"], json({{"text", "OK"}, {"colour", "green"}}));
    EXPECT_EQ(j["table"]["rows"], 51);
    EXPECT_EQ(j["table"]["computedPoints"], 51);
    EXPECT_EQ(j["table"]["columns"][1], json({{"label", "Bubble Point T"}, {"unit", "\u00b0C"}}));
    EXPECT_FALSE(j["trace"].empty());
    EXPECT_EQ(j["drawn"], true);
    EXPECT_EQ(j["pictures"]["files"], json({"plot.png", "plot.svg", "table.csv", "plot.json"}));
    EXPECT_EQ(files("main"), (std::vector<std::string>{"plot.json", "plot.png", "plot.svg", "table.csv"}));
    EXPECT_EQ(j["pictures"]["style"], "extension");

    // The picture says what it shows: the caption and the units are text in the SVG.
    const std::string svg = readFile(temp / "main" / "plot.svg");
    EXPECT_NE(svg.find(">Ethanol \u2013 Water \u00b7 NRTL \u00b7 101.325 kPa \u00b7 mole fractions</text>"), std::string::npos);
    EXPECT_NE(svg.find(">Temperature (\u00b0C)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">x Ethanol (mol/mol)</text>"), std::string::npos);
}

struct PictureCase {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> pictures;  // the picture files written
    std::pair<std::uint32_t, std::uint32_t> pngPixels;
};

// The extension's main job, and one of the host's analyses.
struct Job {
    const char* name;
    std::vector<std::string> args;
};

class PictureOptions : public PlotOutput, public ::testing::WithParamInterface<std::tuple<Job, PictureCase>> {};

TEST_P(PictureOptions, FilesAsAskedFor) {
    const auto& [job, c] = GetParam();
    const ToolResult r = tool(with(with(job.args, c.options), {"--out", "pictures"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> expected = c.pictures;
    expected.insert(expected.end(), {"plot.json", "table.csv"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files("pictures"), expected);
    const json j = record("pictures");
    std::vector<std::string> listed = c.pictures;
    listed.insert(listed.end(), {"table.csv", "plot.json"});
    EXPECT_EQ(j["pictures"]["files"], json(listed));
    for (const auto& name : c.pictures) {
        const std::string bytes = readFile(temp / "pictures" / name);
        if (name == "plot.pdf") {
            EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
        } else if (name == "plot.svg") {
            EXPECT_NE(bytes.find("<svg"), std::string::npos);
        } else {
            EXPECT_EQ(pngSize(bytes), c.pngPixels);
        }
    }
    EXPECT_NE(r.out.find("Wrote "), std::string::npos);
    EXPECT_NE(r.out.find("plot.json"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Plot, PictureOptions,
    ::testing::Combine(::testing::Values(Job{"MainJob", kMainJob}, Job{"Analysis", kAlpha}),
    ::testing::Values(PictureCase{"Default", {}, {"plot.png", "plot.svg"}, {800, 600}},
                      PictureCase{"PdfOnly", {"--format", "pdf"}, {"plot.pdf"}, {}},
                      PictureCase{"AllThree", {"--format", "png,svg,pdf"}, {"plot.png", "plot.svg", "plot.pdf"}, {800, 600}},
                      PictureCase{"EachOnce", {"--format", "svg,png,svg"}, {"plot.svg", "plot.png"}, {800, 600}},
                      PictureCase{"SizeAndDpi", {"--format", "png", "--size", "1200x900", "--dpi", "192"}, {"plot.png"}, {2400, 1800}},
                      PictureCase{"PrintResolution", {"--format", "png", "--dpi", "300"}, {"plot.png"}, {2500, 1875}},
                      PictureCase{"ReportStyle", {"--style", "report"}, {"plot.png", "plot.svg"}, {800, 600}})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name; });

// The report style and the size are recorded, and the report's picture is not the default one.
TEST_F(PlotOutput, StyleAndSizeAreRecorded) {
    ASSERT_EQ(tool(with(kMainJob, {"--out", "plain"})).exitCode, 0);
    ASSERT_EQ(tool(with(kMainJob, {"--style", "report", "--size", "1000x700", "--out", "report"})).exitCode, 0);
    const json j = record("report");
    EXPECT_EQ(j["pictures"]["style"], "report");
    EXPECT_EQ(j["pictures"]["size"], json({{"width", 1000}, {"height", 700}}));
    EXPECT_NE(readFile(temp / "plain" / "plot.svg"), readFile(temp / "report" / "plot.svg"));
}

struct BadOption {
    const char* name;
    std::vector<std::string> options;
    std::string message;
};

class BadPictureOptions : public PlotOutput, public ::testing::WithParamInterface<std::tuple<Job, BadOption>> {};

// A picture that cannot be made is bad usage, said before anything is computed; no folder.
TEST_P(BadPictureOptions, AreUsageErrors) {
    const auto& [job, c] = GetParam();
    const ToolResult r = tool(with(with(job.args, c.options), {"--out", "bad"}));
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_EQ(r.err.rfind("dovrane plot: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(temp / "bad"));
}

INSTANTIATE_TEST_SUITE_P(
    Plot, BadPictureOptions,
    ::testing::Combine(::testing::Values(Job{"MainJob", kMainJob}, Job{"Analysis", kResidue}),
    ::testing::Values(BadOption{"SizeWithoutHeight", {"--size", "1200x"}, "--size takes WIDTHxHEIGHT"},
                      BadOption{"SizeInWords", {"--size", "large"}, "--size takes WIDTHxHEIGHT"},
                      BadOption{"TooNarrow", {"--size", "10x600"}, "picture size 10 x 600 outside 16..16384"},
                      BadOption{"DpiTooLow", {"--dpi", "10"}, "resolution"},
                      BadOption{"TooManyPixels", {"--size", "16000x100", "--dpi", "192"}, "more than 16384 pixels"},
                      BadOption{"UnknownFormat", {"--format", "png,gif"}, "gif"},
                      BadOption{"UnknownStyle", {"--style", "fancy"}, "fancy"},
                      BadOption{"UnknownTernaryForm", {"--ternary-form", "round"}, "round"})),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name; });

// --json prints the record instead of the summary lines: the same as plot.json.
TEST_F(PlotOutput, JsonPrintsTheRecord) {
    const ToolResult r = tool(with(kMainJob, {"--json", "--out", "json"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("Information bar:"), std::string::npos) << r.out;
    EXPECT_EQ(json::parse(r.out), record("json"));
}

// A diagram that could not be drawn is recorded on standard output too, with every failed
// point and its reason; nothing is written.
TEST_F(PlotOutput, AFailureIsRecordedWithItsPoints) {
    const ToolResult r = tool({"plot", "--package", "default", "--components", "Ethanol,Water", "--diagram", "txy",
                               "--pressure", "1e9", "--json", "--out", "failed"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("dovrane plot: "), std::string::npos);
    const json j = json::parse(r.out);
    EXPECT_EQ(j["drawn"], false);
    EXPECT_NE(j["failure"].get<std::string>().find("Pressure out of range"), std::string::npos);
    ASSERT_EQ(j["failedPoints"].size(), 51u);
    EXPECT_EQ(j["failedPoints"][10]["row"], 10);
    EXPECT_NEAR(j["failedPoints"][10]["composition"][0].get<double>(), 0.2, 1e-12);
    EXPECT_NE(j["failedPoints"][10]["reason"].get<std::string>().find("Pressure out of range"), std::string::npos);
    EXPECT_EQ(j["pictures"]["files"], json::array());
    EXPECT_FALSE(fs::exists(temp / "failed"));
}

// The ternary diagram in either form: the equilateral one reads the third side's label up
// along the left side, the right-angled one has no turned side labels.
TEST_F(PlotOutput, TernaryForms) {
    ASSERT_EQ(tool(with(kLle, {"--out", "equilateral"})).exitCode, 0);
    ASSERT_EQ(tool(with(kLle, {"--ternary-form", "right", "--out", "right"})).exitCode, 0);
    EXPECT_EQ(record("equilateral")["pictures"]["ternaryForm"], "equilateral");
    EXPECT_EQ(record("right")["pictures"]["ternaryForm"], "right");
    const std::string equilateral = readFile(temp / "equilateral" / "plot.svg"), right = readFile(temp / "right" / "plot.svg");
    EXPECT_NE(equilateral.find("rotate(-60.00"), std::string::npos);
    EXPECT_NE(equilateral.find(">x Benzene</text>"), std::string::npos);
    EXPECT_EQ(right.find("rotate(-60.00"), std::string::npos);
    for (const char* name : {">Water</text>", ">Ethanol</text>", ">Benzene</text>"}) {
        EXPECT_NE(right.find(name), std::string::npos) << name;
    }
    const json j = record("equilateral");
    EXPECT_EQ(j["diagram"], "lle");
    EXPECT_EQ(j["temperatures"], json({25.0}));
    EXPECT_EQ(j["pressures"], json({101.325}));
    EXPECT_EQ(j["pairs"].size(), 3u);
    for (const auto& pair : j["pairs"]) EXPECT_FALSE(pair["text"].get<std::string>().empty());
}

}  // namespace

namespace {

// The host's analyses take the picture options as the extension's diagrams do, and record
// them alike: the residue-curve map right-angled in the report look, at its size; its
// record on standard output with --json, and nothing else there.
TEST_F(PlotOutput, AnalysesTakeThePictureOptionsAndRecordThem) {
    const ToolResult r = tool(with(kResidue, {"--ternary-form", "right", "--style", "report", "--size", "1000x700",
                                              "--format", "svg,png", "--json", "--out", "right"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json j = record("right");
    EXPECT_EQ(json::parse(r.out), j) << "standard output holds the record alone";
    EXPECT_EQ(j["diagram"], "residue");
    EXPECT_EQ(j["pictures"], json({{"files", {"plot.svg", "plot.png", "curves.csv", "plot.json"}},
                                   {"size", {{"width", 1000}, {"height", 700}}},
                                   {"dpi", 96.0},
                                   {"style", "report"},
                                   {"ternaryForm", "right"}}));
    EXPECT_EQ(j["units"], json({{"temperature", "\u00b0C"}, {"pressure", "kPa"}}));
    EXPECT_EQ(j["tool"]["name"], "dovrane");
    EXPECT_EQ(j["singularPoints"].size(), 7u) << "the analysis' own sections stay";
    EXPECT_EQ(pngSize(readFile(temp / "right" / "plot.png")), (std::pair<std::uint32_t, std::uint32_t>{1000, 700}));

    // The default form is the equilateral triangle with the components at its corners and
    // the caption under the title; the right-angled one has no sides read at an angle.
    ASSERT_EQ(tool(with(kResidue, {"--out", "equilateral"})).exitCode, 0);
    EXPECT_EQ(record("equilateral")["pictures"]["ternaryForm"], "equilateral");
    const std::string equilateral = readFile(temp / "equilateral" / "plot.svg"), right = readFile(temp / "right" / "plot.svg");
    EXPECT_NE(equilateral.find("rotate(-60.00"), std::string::npos);
    EXPECT_NE(equilateral.find(">x Methanol</text>"), std::string::npos);
    EXPECT_EQ(right.find("rotate(-60.00"), std::string::npos);
    for (const std::string* svg : {&equilateral, &right}) {
        for (const char* text : {">Acetone</text>", ">Chloroform</text>", ">Methanol</text>",
                                 ">Acetone \u2013 Chloroform \u2013 Methanol \u00b7 NRTL \u00b7 101.325 kPa \u00b7 mole fractions</text>"})
            EXPECT_NE(svg->find(text), std::string::npos) << text;
    }
    // A binary analysis names its units on the axes.
    ASSERT_EQ(tool(with(kAlpha, {"--out", "alpha"})).exitCode, 0);
    EXPECT_NE(readFile(temp / "alpha" / "plot.svg").find(">x Ethanol (mol/mol)</text>"), std::string::npos);
    EXPECT_FALSE(record("alpha")["pictures"].contains("ternaryForm"));
}

}  // namespace
