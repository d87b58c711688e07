// The `dovrane` tool as a user runs it: a child process with its own registry file.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/reference_points.hpp"
#include "tool_runner.hpp"

namespace fs = std::filesystem;
using apptest::readFile;
using apptest::runTool;
using apptest::TempFolder;
using apptest::ToolResult;

namespace {

class ToolTest : public ::testing::Test {
protected:
    ToolResult tool(std::vector<std::string> args, const std::string& input = {}) {
        return runTool({std::move(args), temp / "registry.json", temp.path(), input});
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(temp.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder temp;
};

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream l(line);
        for (std::string cell; std::getline(l, cell, ',');) cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        rows.push_back(cells);
    }
    return rows;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(ToolTest, MainJobDrawsTheEthanolWaterTxyDiagram) {
    const std::vector<std::string> args{"plot", "--package", "default", "--components", "Ethanol,Water",
                                        "--diagram", "txy", "--pressure", "101.325", "--out", "out/ethanol-water-txy"};
    const ToolResult first = tool(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("Information bar: \"OK\" (green)\n"), std::string::npos) << first.out;
    // The registry was empty: the tool registers the library beside it, and says so once.
    EXPECT_EQ(count(first.err, "Registered the extension"), 1u) << first.err;

    const fs::path out = temp / "out" / "ethanol-water-txy";
    EXPECT_EQ(readFile(out / "plot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_NE(readFile(out / "plot.svg").find("<svg"), std::string::npos);
    const auto rows = csvRows(readFile(out / "table.csv"));
    ASSERT_EQ(rows.size(), 52u);  // labels + 51 points
    // The extension's column labels with the host's units.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"x Ethanol (mole) [mol/mol]", "Bubble Point T [°C]", "Dew Point T [°C]",
                                                 "Encountered errors"}));
    // Physics: the pure components boil at their normal boiling points, the azeotrope is
    // the lowest point, and the dew curve never lies below the bubble curve (the values:
    // tests/reference/saturation_points.csv).
    using support::saturationReference;
    const auto& water = saturationReference("water-normal-boiling-point");
    const auto& ethanol = saturationReference("ethanol-normal-boiling-point");
    const auto& azeotropeT = saturationReference("ethanol-water-azeotrope-temperature");
    const auto& azeotropeX = saturationReference("ethanol-water-azeotrope-composition");
    EXPECT_NEAR(std::stod(rows[1][1]), water.value, water.tolerance);
    EXPECT_NEAR(std::stod(rows[51][1]), ethanol.value, ethanol.tolerance);
    double lowest = 1e9, lowestX = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const double x = std::stod(rows[i][0]), bubble = std::stod(rows[i][1]), dew = std::stod(rows[i][2]);
        EXPECT_GE(dew, bubble - 1e-6) << "x = " << x;
        EXPECT_EQ(rows[i][3], "");
        if (bubble < lowest) lowest = bubble, lowestX = x;
    }
    EXPECT_NEAR(lowest, azeotropeT.value, azeotropeT.tolerance);
    EXPECT_NEAR(lowestX, azeotropeX.value, azeotropeX.tolerance);
    EXPECT_EQ(entries(), (std::vector<std::string>{"out", "registry.json"}));  // no temporary folder left

    const ToolResult second = tool(args);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(count(second.err, "Registered the extension"), 0u) << second.err;
}

TEST_F(ToolTest, ATernaryLiquidLiquidDiagramIsDrawn) {
    const ToolResult r = tool({"plot", "--package", "NRTL-LLE", "--components", "Water,Ethanol,Benzene", "--diagram", "lle",
                               "--temperature", "25", "--pressure", "101.325", "--out", "lle"});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const auto rows = csvRows(readFile(temp / "lle" / "table.csv"));
    ASSERT_GT(rows.size(), 3u);
    EXPECT_EQ(rows[0][2], "1st PhaseWater [mol/mol]");
    EXPECT_TRUE(fs::exists(temp / "lle" / "plot.png"));
    // The picture names the three components at the triangle's corners, as text.
    const std::string svg = readFile(temp / "lle" / "plot.svg");
    for (const char* name : {"Water", "Ethanol", "Benzene"}) {
        EXPECT_NE(svg.find(std::string("font-weight=\"bold\" text-anchor=\"middle\">") + name + "</text>"), std::string::npos)
            << name;
    }
}

struct BadPlot {
    const char* name;
    std::vector<std::string> args;  // after "plot", before "--out bad"
    std::string message;            // part of what the tool says
    int exitCode;                   // 1 could not be done, 2 bad usage
};

class BadPlotTest : public ToolTest, public ::testing::WithParamInterface<BadPlot> {};

TEST_P(BadPlotTest, FailsWithTheReasonAndWritesNoFolder) {
    auto args = GetParam().args;
    args.insert(args.begin(), "plot");
    args.insert(args.end(), {"--out", "bad"});
    const ToolResult r = tool(args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.out << r.err;
    EXPECT_EQ(r.err.rfind("dovrane plot: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // A diagram that could not be drawn shows the bar's text but not its colour; no
    // colour is ever a bare number.
    if (r.out.find("Information bar: \"OK\"") == std::string::npos) {
        EXPECT_EQ(r.out.find("(green)"), std::string::npos) << r.out;
    }
    EXPECT_EQ(r.out.find("colour"), std::string::npos) << r.out;
    for (const auto& name : entries()) EXPECT_EQ(name, "registry.json");  // neither the folder nor a temporary one
}

const std::vector<std::string> kEthanolWater{"--components", "Ethanol,Water"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Input, BadPlotTest,
    ::testing::Values(
        BadPlot{"UnknownComponent", {"--components", "Ethanol,Unobtainium", "--diagram", "txy", "--pressure", "101.325"}, "Unobtainium", 1},
        BadPlot{"UnknownPackage", with({"--package", "NoSuchModel", "--diagram", "txy", "--pressure", "101.325"}, kEthanolWater), "NoSuchModel", 1},
        BadPlot{"MissingPressure", with({"--diagram", "txy"}, kEthanolWater), "dovrane plot: Provide pressure", 1},
        BadPlot{"MissingTernaryCondition", {"--package", "NRTL-LLE", "--components", "Water,Ethanol,Benzene", "--diagram", "lle", "--temperature", "25"},
                "dovrane plot: Provide pressure AND temperature", 1},
        BadPlot{"NoPointAtThisPressure", with({"--diagram", "txy", "--pressure", "1e9"}, kEthanolWater), "point of the diagram could be computed: Pressure out of range", 1},
        // The pairs' lines that follow the calculation are no reason of the tracer's.
        BadPlot{"NoTwoPhaseRegion", {"--package", "NRTL-LLE", "--components", "Water,Ethanol,Methanol", "--diagram", "lle",
                                     "--temperature", "25", "--pressure", "101.325"},
                "dovrane plot: No point of the diagram could be computed: no two-phase region was found\n", 1},
        // Points computed but the diagram not drawn: the calculation's verdict is the reason.
        BadPlot{"TernaryTableFull", {"--package", "NRTL-LLE", "--components", "Ethanol,Benzene,Water", "--diagram", "lle",
                                     "--temperature", "25", "--pressure", "101.325", "--tie-step", "1e-6"},
                "dovrane plot: Unable to plot: Ternary diagram not completed: the point table is full (2500 points)", 1},
        BadPlot{"TooManyFailedPoints", {"--package", "Peng-Robinson", "--components", "Methane,n-Butane", "--diagram", "txy",
                                        "--pressure", "11000", "--steps", "100"},
                "dovrane plot: Unable to plot: Binary diagram not drawn: ", 1},
        BadPlot{"RefusedTernarySweep", {"--package", "NRTL-LLE", "--components", "Water,Ethanol,Benzene", "--diagram", "lle",
                                        "--temperature", "25", "--pressure", "101.325", "--sweep", "0"},
                "dovrane plot: Sweep increment must be at least 3.05e-5 (1/32767)", 2},
        BadPlot{"ConditionThatDoesNotApply", with({"--diagram", "txy", "--pressure", "101.325", "--temperature", "80"}, kEthanolWater),
                "give --pressure, not --temperature", 2},
        BadPlot{"OneComponent", {"--components", "Ethanol", "--diagram", "txy", "--pressure", "101.325"}, "needs two components", 2},
        BadPlot{"SameComponentTwice", {"--components", "Ethanol,ethanol", "--diagram", "txy", "--pressure", "101.325"}, "named twice", 1},
        BadPlot{"ReportThatCannotBeWritten", with({"--diagram", "txy", "--pressure", "101.325", "--report", "missing/report.txt"}, kEthanolWater),
                "was not written", 1},
        BadPlot{"DamagedCase", {"--case", "no-such-case.json"}, "no-such-case.json", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToolTest, AnExistingFolderKeepsItsFilesOnFailureAndGetsThemReplacedOnSuccess) {
    const fs::path out = temp / "out";
    fs::create_directory(out);
    apptest::writeFile(out / "plot.png", "old");
    apptest::writeFile(out / "notes.md", "mine");
    const std::vector<std::string> base{"plot", "--components", "Ethanol,Water", "--diagram", "txy", "--out", "out"};

    ASSERT_EQ(tool(base).exitCode, 1);  // no pressure
    EXPECT_EQ(readFile(out / "plot.png"), "old");

    ASSERT_EQ(tool(with(base, {"--pressure", "101.325"})).exitCode, 0);
    EXPECT_EQ(readFile(out / "plot.png").substr(1, 3), "PNG");
    EXPECT_EQ(readFile(out / "notes.md"), "mine");
    EXPECT_TRUE(fs::exists(out / "table.csv"));
}

TEST_F(ToolTest, AReportAndASavedCaseAreDrawnAgain) {
    const std::string script =
        "package NRTL, Ethanol, Water\nplace\n"
        "text selectedComp Ethanol\npress msgaddcomp\ntext selectedComp Water\npress msgaddcomp\n"
        "set BinOptions 2\nset Nsteps 10\nset Tbin 70\npress MsgPlot\nsave case.json\n";
    const ToolResult saved = tool({"script", "-"}, script);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;

    const ToolResult r = tool({"plot", "--case", "case.json", "--report", "report", "--out", "again"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = csvRows(readFile(temp / "again" / "table.csv"));
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0][1], "Bubble Point P [kPa]");
    EXPECT_NE(readFile(temp / "report.txt").find("Bubble Point P"), std::string::npos);
}

// A case written by another host with a step count the sweep cannot hold is recalled, but
// its diagram is not drawn; the tool says why, as the trace window does, and writes nothing
// (neither the folder nor the report, whose rows that count would overflow).
TEST_F(ToolTest, ARecalledStepCountBeyondTheSweepSaysWhy) {
    const std::string script =
        "package NRTL, Ethanol, Water\nplace\n"
        "text selectedComp Ethanol\npress msgaddcomp\ntext selectedComp Water\npress msgaddcomp\n"
        "set BinOptions 1\nset Nsteps 10\nset Pbin 101.325\npress MsgPlot\nsave case.json\n";
    ASSERT_EQ(tool({"script", "-"}, script).exitCode, 0);
    nlohmann::json saved = nlohmann::json::parse(readFile(temp / "case.json"));
    int changed = 0;
    std::function<void(nlohmann::json&)> setSteps = [&](nlohmann::json& j) {
        if (j.is_object() && j.value("tag", "") == "Nsteps") {
            j["value"] = 40000.0;
            ++changed;
        }
        if (j.is_structured())
            for (auto& child : j) setSteps(child);
    };
    setSteps(saved);
    ASSERT_EQ(changed, 1);
    apptest::writeFile(temp / "other.json", saved.dump(2));
    const ToolResult r = tool({"plot", "--case", "other.json", "--report", "report.txt", "--out", "again"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.err.find("dovrane plot: Unable to plot: Binary diagram not computed: the number of composition steps "
                         "(Nsteps) must be between 10 and 32767, not 40000."),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(temp / "again"));
    EXPECT_FALSE(fs::exists(temp / "report.txt"));
}

TEST_F(ToolTest, ABrokenScriptNamesItsLineAndFails) {
    const ToolResult r = tool({"script", "-"}, "package NRTL, Water, Ethanol\nplace\nshow Infotext\npress NoSuchButton\nshow Infotext\n");
    EXPECT_EQ(r.exitCode, 2);  // the script is wrong: bad usage
    EXPECT_EQ(r.out, "Infotext\t\"Not enough Components selected\"\n");
    EXPECT_NE(r.err.find("dovrane script: line 4: unknown tag \"NoSuchButton\""), std::string::npos) << r.err;
    // A line that cannot be carried out is a failure, not bad usage.
    const ToolResult unknown = tool({"script", "-"}, "package NRTL, Water, Unobtainium\n");
    EXPECT_EQ(unknown.exitCode, 1) << unknown.err;
    EXPECT_EQ(unknown.err.rfind("dovrane script: line 1: ", 0), 0u) << unknown.err;
}

TEST_F(ToolTest, RegisterAndUnregisterWriteTheChosenRegistry) {
    const fs::path registry = temp / "mine.json";
    const ToolResult reg = tool({"register", "--registry", registry.string()});
    ASSERT_EQ(reg.exitCode, 0) << reg.err;
    EXPECT_NE(readFile(registry).find("Tarvik.Dovrane"), std::string::npos);
    const ToolResult unreg = tool({"unregister", "--registry", registry.string()});
    ASSERT_EQ(unreg.exitCode, 0) << unreg.err;
    EXPECT_EQ(readFile(registry).find("Tarvik.Dovrane"), std::string::npos);
    EXPECT_EQ(tool({"register", "--library", "no-such-library.so"}).exitCode, 1);
}

// One convention in every command: the parser's own messages too start with the command's
// name, on one line, and exit with 2.
TEST_F(ToolTest, EveryCommandsUsageErrorsNameTheCommand) {
    struct Case {
        std::vector<std::string> args;
        std::string prefix;
    };
    const Case cases[] = {
        {{"plot", "--frobnicate", "--out", "x"}, "dovrane plot: "},
        {{"plot", "--diagram", "txz", "--out", "x"}, "dovrane plot: "},
        {{"plot", "--components", "Ethanol,Water", "--diagram", "txy", "--pressure", "abc", "--out", "x"}, "dovrane plot: "},
        {{"script"}, "dovrane script: "},
        {{"script", "a", "b"}, "dovrane script: "},
        {{"flash", "--package", "NRTL"}, "dovrane flash: "},
        {{"serve", "--port", "99999"}, "dovrane serve: "},
        {{"register", "--nothing"}, "dovrane register: "},
        {{"unregister", "--nothing"}, "dovrane unregister: "},
        {{"help", "frobnicate"}, "dovrane help: "},
        {{"frobnicate"}, "dovrane: "},
    };
    for (const Case& c : cases) {
        const ToolResult r = tool(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.front() << ": " << r.err;
        EXPECT_EQ(r.err.rfind(c.prefix, 0), 0u) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// A port taken by another listener, even one that offers to share it (as a server that
// sets SO_REUSEPORT does), is never shared: the second server would answer half the
// requests with its own state.
TEST_F(ToolTest, ServingOnAPortInUseFailsAndSaysSo) {
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(taken, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::setsockopt(taken, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(taken, 4), 0);
    socklen_t length = sizeof a;
    ::getsockname(taken, reinterpret_cast<sockaddr*>(&a), &length);
    const std::string port = std::to_string(ntohs(a.sin_port));
    const ToolResult r = tool({"serve", "--port", port});
    ::close(taken);
    EXPECT_EQ(r.exitCode, 1);
    const std::string said = "dovrane serve: port " + port + " is already in use\n";
    ASSERT_GE(r.err.size(), said.size()) << r.err;
    EXPECT_EQ(r.err.substr(r.err.size() - said.size()), said) << r.err;  // after the host's one-time notices
}

TEST_F(ToolTest, HelpOfACommandIsItsOwnHelp) {
    for (const char* command : {"plot", "script", "flash", "serve", "register", "unregister"}) {
        const ToolResult asked = tool({"help", command});
        const ToolResult own = tool({command, "--help"});
        EXPECT_EQ(asked.exitCode, 0) << command;
        EXPECT_EQ(asked.out, own.out) << command;
        EXPECT_NE(asked.out.find(std::string("dovrane ") + command), std::string::npos) << asked.out;
    }
    EXPECT_NE(tool({"help", "plot"}).out.find("--pressure"), std::string::npos);
    const ToolResult all = tool({"help"});
    EXPECT_EQ(all.exitCode, 0);
    for (const char* command : {"plot", "script", "flash", "serve", "register", "unregister"})
        EXPECT_NE(all.out.find(std::string("  ") + command), std::string::npos) << command;
}

TEST_F(ToolTest, ARegistryThatCannotBeWrittenIsSaidInWords) {
    apptest::writeFile(temp / "afile", "not a folder");
    const ToolResult r = tool({"register", "--registry", (temp / "afile" / "registry.json").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("dovrane register: cannot write the registry file ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Not a directory"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("0x"), std::string::npos) << r.err;
}

// A registration of another build's library: the tools load it, say so once, and
// `dovrane register` points the registration at the library beside the tool.
TEST_F(ToolTest, AStaleRegistrationIsNamedAndRepointed) {
    const fs::path other = temp / "other-build" / "libtarvik.so";
    fs::create_directories(other.parent_path());
    fs::copy_file(fs::path(DOVRANE_TOOL).parent_path() / "libtarvik.so", other);
    ASSERT_EQ(tool({"register", "--library", other.string()}).exitCode, 0);

    const std::string script = "package NRTL, Ethanol, Water\nplace\nplace\n";
    const ToolResult stale = tool({"script", "-"}, script);
    ASSERT_EQ(stale.exitCode, 0) << stale.err;
    EXPECT_EQ(count(stale.err, "Loading the extension Tarvik.Dovrane from " + other.string()), 1u) << stale.err;
    EXPECT_NE(stale.err.find("\"dovrane register\" points the registration at"), std::string::npos) << stale.err;

    ASSERT_EQ(tool({"register"}).exitCode, 0);
    const ToolResult fresh = tool({"script", "-"}, script);
    ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
    EXPECT_EQ(fresh.err.find("Loading the extension"), std::string::npos) << fresh.err;
    EXPECT_EQ(readFile(temp / "registry.json").find(other.string()), std::string::npos);

    // A registration whose library is gone is replaced by the one beside the tool, with a message.
    ASSERT_EQ(tool({"register", "--library", other.string()}).exitCode, 0);
    fs::remove(other);
    const ToolResult gone = tool({"script", "-"}, script);
    ASSERT_EQ(gone.exitCode, 0) << gone.err;
    EXPECT_NE(gone.err.find("dovrane script: Registered the extension Tarvik.Dovrane"), std::string::npos) << gone.err;
    EXPECT_NE(gone.err.find("in place of the missing " + other.string()), std::string::npos) << gone.err;
}

// The call log is off unless asked for; --call-log writes every host call of the extension.
TEST_F(ToolTest, TheCallLogIsWrittenOnlyWhenAsked) {
    const std::string script = "package NRTL, Ethanol, Water\nplace\nset Nsteps 20\n";
    ASSERT_EQ(tool({"script", "--call-log", "calls.txt", "-"}, script).exitCode, 0);
    const std::string calls = readFile(temp / "calls.txt");
    EXPECT_EQ(calls.rfind("container.FindVariable(\"Pbin\")\n", 0), 0u) << calls.substr(0, 200);
    EXPECT_NE(calls.find("Nsteps.Tag()\n"), std::string::npos);
    ASSERT_EQ(tool({"script", "-"}, script).exitCode, 0);
    EXPECT_EQ(entries(), (std::vector<std::string>{"calls.txt", "registry.json"}));
}

TEST_F(ToolTest, CommandLineMistakesAreUsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"frobnicate"}, {"plot", "--diagram", "txz", "--out", "x"}, {"plot", "--case", "c.json", "--diagram", "txy", "--out", "x"},
             {"script"}})
        EXPECT_EQ(tool(args).exitCode, 2) << (args.empty() ? "" : args.front());
    EXPECT_EQ(tool({"--help"}).exitCode, 0);
}

}  // namespace
