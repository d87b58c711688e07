// The host's mixture critical points on the extension's binary pictures, as a user of
// `dovrane plot` sees them: for an equation of state the T-x-y, P-x-y and x-y diagrams
// mark where the bubble and dew curves close and print each point; the table's rows
// beside it reach it; an activity model has none.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tool_runner.hpp"

using apptest::readFile;
using apptest::runTool;
using apptest::TempFolder;
using apptest::ToolResult;

namespace {

class CriticalPointMarker : public ::testing::Test {
protected:
    ToolResult plot(const std::vector<std::string>& args, const std::string& out) {
        std::vector<std::string> all{"plot"};
        all.insert(all.end(), args.begin(), args.end());
        all.insert(all.end(), {"--out", out});
        return runTool({all, temp / "registry.json", temp.path(), {}});
    }
    TempFolder temp;
};

const std::vector<std::string> kMethaneButane{"--package", "Peng-Robinson", "--components", "Methane,n-Butane"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The cells of table.csv: x, bubble value, dew value, errors.
std::vector<std::vector<std::string>> rows(const std::string& csv) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::istringstream l(line);
        for (std::string cell; std::getline(l, cell, ',');) cells.push_back(cell);
        out.push_back(cells);
    }
    return out;
}

TEST_F(CriticalPointMarker, TxyOfAnEquationOfStateMarksBothCriticalPoints) {
    // 300 steps: at 1000 the extension refuses the diagram, for 127 rows (below 0.1226
    // and above 0.9965 methane) have no two-phase state at 5000 kPa.
    const ToolResult r = plot(with(kMethaneButane, {"--diagram", "txy", "--pressure", "5000", "--steps", "300"}), "txy");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Critical point of Methane - n-Butane: x = (0.1336, 0.8664), 143.11 °C, 5000.000 kPa\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Critical point of Methane - n-Butane: x = (0.9945, 0.0055), -78.39 °C, 5000.000 kPa\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Azeotrope"), std::string::npos) << r.out;
    EXPECT_NE(readFile(temp / "txy" / "plot.svg").find("Critical point"), std::string::npos);
    const auto record = nlohmann::json::parse(readFile(temp / "txy" / "plot.json"));
    ASSERT_EQ(record.at("criticalPoints").size(), 2u);
    EXPECT_NEAR(record["criticalPoints"][0]["molarFractions"][0].get<double>(), 0.1336, 1e-4);
    EXPECT_NEAR(record["criticalPoints"][0]["temperature"].get<double>(), 143.11, 0.01);
    EXPECT_DOUBLE_EQ(record["criticalPoints"][0]["pressure"].get<double>(), 5000.0);
    // The rows beside each critical composition hold a value within 0.1 K of it.
    const struct {
        double x, t;
    } critical[] = {{0.1336, 143.11}, {0.9945, -78.39}};
    const auto table = rows(readFile(temp / "txy" / "table.csv"));
    for (const auto& c : critical) {
        double nearest = INFINITY;
        for (const auto& row : table) {
            if (row.size() < 3 || std::fabs(std::stod(row[0]) - c.x) > 1.0 / 300) continue;
            for (int k : {1, 2})
                if (!row[k].empty()) nearest = std::fmin(nearest, std::fabs(std::stod(row[k]) - c.t));
        }
        EXPECT_LT(nearest, 0.1) << "x = " << c.x;
    }
}

TEST_F(CriticalPointMarker, PxyAndXyAtATemperatureMarkTheCriticalPointNotAnAzeotrope) {
    for (const char* diagram : {"pxy", "xy"}) {
        const ToolResult r = plot(with(kMethaneButane, {"--diagram", diagram, "--temperature", "90", "--steps", "60"}),
                                  diagram);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("Critical point of Methane - n-Butane: x = (0.5563, 0.4437), 90.00 °C, 10896.79"),
                  std::string::npos)
            << r.out;
        // Vapour and liquid are one there: it is no azeotrope.
        EXPECT_EQ(r.out.find("Azeotrope"), std::string::npos) << r.out;
        EXPECT_NE(readFile(temp / diagram / "plot.svg").find("Critical point"), std::string::npos) << diagram;
    }
}

TEST_F(CriticalPointMarker, AnActivityModelHasNone) {
    const ToolResult r = plot({"--package", "NRTL", "--components", "Ethanol,Water", "--diagram", "txy", "--pressure",
                               "101.325"},
                              "txy");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("Critical point"), std::string::npos) << r.out;
    EXPECT_EQ(readFile(temp / "txy" / "plot.svg").find("Critical point"), std::string::npos);
    EXPECT_TRUE(nlohmann::json::parse(readFile(temp / "txy" / "plot.json")).at("criticalPoints").empty());
}

}  // namespace
