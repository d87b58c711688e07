// `dovrane flash` as a script sees it: one JSON object on standard output, one message
// on standard error and exit code 2 for bad input.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>

#include "app/flash_command.hpp"

namespace {

struct CommandRun {
    int code;
    std::string out, err;
};

CommandRun run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    auto* o = std::cout.rdbuf(out.rdbuf());
    auto* e = std::cerr.rdbuf(err.rdbuf());
    const int code = runFlashCommand(args);
    std::cout.rdbuf(o);
    std::cerr.rdbuf(e);
    return {code, out.str(), err.str()};
}

TEST(FlashCommand, TpFlashPrintsThePhases) {
    const CommandRun r = run({"--package", "NRTL-LLE", "--components", "Water,1-Butanol", "--z", "0.75,0.25",
                       "--temperature", "25", "--pressure", "101.325"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["temperature"], 25.0);
    EXPECT_EQ(j["pressure"], 101.325);
    EXPECT_EQ(j["vapourFraction"], 0.0);
    ASSERT_EQ(j["phases"].size(), 2u);
    EXPECT_EQ(j["phases"][0]["index"], 1);
    EXPECT_EQ(j["phases"][1]["index"], 2);
    EXPECT_FALSE(j["phases"][0]["vapour"].get<bool>());
    const double a = j["phases"][0]["amount"], b = j["phases"][1]["amount"];
    EXPECT_NEAR(a + b, 1.0, 1e-12);
    EXPECT_NEAR(j["phases"][0]["molarFractions"][0].get<double>(), 0.980948, 2e-5);
}

TEST(FlashCommand, SaturationPrintsBubbleDewAndVapour) {
    const CommandRun r = run({"--package", "nrtl", "--components", "ethanol,water", "--z", "0.5,0.5",
                       "--saturation-at-pressure", "101.325"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["status"], 0);
    EXPECT_NEAR(j["bubblePoint"].get<double>(), 79.6, 0.3);
    EXPECT_GT(j["dewPoint"].get<double>(), j["bubblePoint"].get<double>());
    EXPECT_EQ(j["vapourMolarFractions"].size(), 2u);
    // Mass basis and a saturation at a temperature (pressures in kPa).
    const CommandRun m = run({"--package", "NRTL", "--components", "Water", "--z", "1", "--basis", "mass",
                       "--saturation-at-temperature", "100"});
    ASSERT_EQ(m.code, 0) << m.err;
    EXPECT_NEAR(nlohmann::json::parse(m.out)["bubblePoint"].get<double>(), 101.3, 0.5);
    // Out of range is a status, not an error.
    const CommandRun o = run({"--package", "Peng-Robinson", "--components", "Methane,Ethane", "--z", "0.5,0.5",
                       "--saturation-at-pressure", "10000"});
    ASSERT_EQ(o.code, 0);
    EXPECT_EQ(nlohmann::json::parse(o.out)["status"], 1);
}

TEST(FlashCommand, BadInputIsOneMessageAndExitCode2) {
    const std::vector<std::vector<std::string>> bad = {
        {"--package", "NRTL", "--components", "Water,Ethenol", "--z", "0.5,0.5", "--saturation-at-pressure", "100"},
        {"--package", "NRTL", "--components", "Water,Ethanol", "--z", "0.5", "--saturation-at-pressure", "100"},
        {"--package", "NRTL", "--components", "Water,Ethanol", "--z", "0.5,x", "--saturation-at-pressure", "100"},
        {"--package", "NRTL", "--components", "Water,Ethanol", "--z", "0.5,-0.5", "--saturation-at-pressure", "100"},
        {"--package", "Foo", "--components", "Water", "--z", "1", "--saturation-at-pressure", "100"},
        {"--package", "NRTL", "--components", "Water", "--z", "1"},
        {"--package", "NRTL", "--components", "Water", "--z", "1", "--temperature", "20"},
        {"--package", "NRTL", "--components", "Water", "--z", "1", "--basis", "volume", "--saturation-at-pressure",
         "100"},
        // Not finite: "inf" gave a vapour at "temperature":null, "nan" a message about absolute zero.
        {"--package", "NRTL", "--components", "Water", "--z", "1", "--temperature", "inf", "--pressure", "100"},
        {"--package", "NRTL", "--components", "Water", "--z", "1", "--temperature", "nan", "--pressure", "100"},
        {"--package", "NRTL", "--components", "Water", "--z", "1", "--temperature", "20", "--pressure", "inf"},
        {"--package", "NRTL", "--components", "Water", "--z", "1", "--saturation-at-pressure", "inf"},
        {"--package", "NRTL", "--components", "Water", "--z", "1", "--saturation-at-temperature", "nan"},
    };
    for (const auto& args : bad) {
        const CommandRun r = run(args);
        EXPECT_EQ(r.code, 2) << args[3] << " " << args[5];
        EXPECT_TRUE(r.out.empty());
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_NE(run(bad[9]).err.find("--temperature is not a finite number"), std::string::npos);
    const CommandRun r = run(bad[0]);
    EXPECT_NE(r.err.find("\"Ethanol\""), std::string::npos) << r.err;
}

}  // namespace
