// One table of bad input, put to every front end as its user would type it: a host script
// (`dovrane script`), the web view's API (POST /api/event on 127.0.0.1) and `dovrane plot`.
// Each refuses the input with the same text, changes nothing, and the tools exit with 2.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "tool_runner.hpp"
#include "web/view_server.hpp"

namespace {

using apptest::runTool;
using apptest::TempFolder;
using apptest::ToolResult;
using nlohmann::json;

struct BadInput {
    const char* name;
    std::string tag;
    std::string typed;                   // the value as a user types it
    std::vector<std::string> plotArgs;   // how `dovrane plot` says it (before --out)
    std::string refusal;                 // what every front end answers
};

// A binary T-x-y plot with one setting added; `extra` replaces --pressure when it gives one.
std::vector<std::string> txy(std::vector<std::string> extra) {
    std::vector<std::string> args{"plot", "--package", "NRTL", "--components", "Ethanol,Water", "--diagram", "txy"};
    const bool pressure = !extra.empty() && extra.front() == "--pressure";
    if (!pressure) args.insert(args.end(), {"--pressure", "101.325"});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}
std::vector<std::string> set(const std::string& tag, const std::string& typed) { return txy({"--set", tag + "=" + typed}); }

const std::vector<BadInput>& table() {
    static const std::vector<BadInput> rows = {
        // not finite
        {"NotANumber", "Pbin", "nan", txy({"--pressure", "nan"}), "Pressure must be a finite number, not nan"},
        {"Infinite", "Pbin", "inf", txy({"--pressure", "inf"}), "Pressure must be a finite number, not inf"},
        {"MinusInfinite", "Tter", "-inf", set("Tter", "-inf"), "Temperature must be a finite number, not -inf"},
        {"InfiniteSteps", "Nsteps", "1e999", txy({"--steps", "1e999"}), "Composition steps must be a finite number, not inf"},
        // negative where not allowed
        {"NegativePressure", "Pbin", "-5", txy({"--pressure", "-5"}), "Pressure must be above 0 kPa"},
        {"ZeroPressure", "Pter", "0", set("Pter", "0"), "Pressure must be above 0 kPa"},
        {"NegativeTieLineStep", "Increment", "-0.05", set("Increment", "-0.05"), "Tie-line step must be above 0"},
        {"BelowAbsoluteZero", "Tter", "-300", set("Tter", "-300"), "Temperature must be above -273.15 °C"},
        // out of range, and values the view's choices never offer
        {"TooManySteps", "Nsteps", "40000", txy({"--steps", "40000"}), "Composition steps must be between 10 and 32767"},
        {"ABillionSteps", "Nsteps", "1e9", txy({"--steps", "1e9"}), "Composition steps must be between 10 and 32767"},
        {"TinySweep", "DeltaX", "1e-5", set("DeltaX", "1e-5"), "Sweep increment must be at least 3.05e-5 (1/32767)"},
        {"NoSweep", "DeltaX", "0", set("DeltaX", "0"), "Sweep increment must be at least 3.05e-5 (1/32767)"},
        {"BinaryOption", "BinOptions", "7", set("BinOptions", "7"), "Binary diagram must be 0 (x-y), 1 (T-x-y) or 2 (P-x-y)"},
        {"TernaryOption", "TernOptions", "2", set("TernOptions", "2"), "Ternary diagram must be 0 (liquid-liquid) or 1 (vapour-liquid)"},
        {"Page", "Tabpage", "5", set("Tabpage", "5"), "Page must be 0 (binary) or 1 (ternary)"},
        {"HalfBasis", "Fractions", "0.5", set("Fractions", "0.5"), "Composition basis must be 0 (mole) or 1 (mass)"},
        // not editable by the user
        {"InfoColour", "Infocolour", "46", set("Infocolour", "46"), "Infocolour is read-only"},
        {"ViewSwitch", "bplotenabled", "0", set("bplotenabled", "0"), "bplotenabled is read-only"},
        {"LockedTemperature", "Tbin", "80", set("Tbin", "80"), "Tbin is read-only"},  // locked by the pressure
        {"Button", "MsgPlot", "1", set("MsgPlot", "1"), "\"MsgPlot\" is a button, not a number field"},
        {"TextField", "Infotext", "1", set("Infotext", "1"), "\"Infotext\" is a text field, not a number field"},
        {"List", "Compb", "1", set("Compb", "1"), "\"Compb\" is a list, not a number field"},
        // unknown tag
        {"UnknownTag", "NoSuchTag", "1", set("NoSuchTag", "1"), "unknown tag \"NoSuchTag\""},
    };
    return rows;
}

// What a user has done before the bad input, the same in every front end: the ethanol-water
// T-x-y diagram at a pressure (which locks the temperature).
const char* kPrelude =
    "package NRTL, Ethanol, Water\nplace\n"
    "text selectedComp Ethanol\npress msgaddcomp\ntext selectedComp Water\npress msgaddcomp\n"
    "set BinOptions 1\nset Pbin 101.325\n";

class Refusals : public ::testing::TestWithParam<BadInput> {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        ::setenv("DOVRANE_REGISTRY", (*folder_ / "registry.json").c_str(), 1);
        web::ServerOptions options;
        options.port = 0;
        options.propertyPackage = "NRTL";
        options.components = {"Ethanol", "Water"};
        server_ = new web::ViewServer(options);
        port_ = server_->bind();
        thread_ = new std::thread([] { server_->serve(); });
        for (const json& e : {json{{"action", "text"}, {"tag", "selectedComp"}, {"text", "Ethanol"}},
                              json{{"action", "press"}, {"tag", "msgaddcomp"}},
                              json{{"action", "text"}, {"tag", "selectedComp"}, {"text", "Water"}},
                              json{{"action", "press"}, {"tag", "msgaddcomp"}},
                              json{{"action", "set"}, {"tag", "BinOptions"}, {"value", 1}},
                              json{{"action", "set"}, {"tag", "Pbin"}, {"value", 101.325}}})
            ASSERT_EQ(post(e)->status, 200) << e.dump();
    }
    static void TearDownTestSuite() {
        server_->stop();
        thread_->join();
        delete thread_;
        delete server_;
        delete folder_;
    }
    static httplib::Result post(const json& event) {
        httplib::Client c("127.0.0.1", port_);
        return c.Post("/api/event", event.dump(), "application/json");
    }
    static json state() {
        httplib::Client c("127.0.0.1", port_);
        return json::parse(c.Get("/api/state")->body);
    }
    ToolResult tool(std::vector<std::string> args, const std::string& input = {}) {
        return runTool({std::move(args), *folder_ / "registry.json", work_.path(), input});
    }

    static TempFolder* folder_;
    static web::ViewServer* server_;
    static std::thread* thread_;
    static int port_;
    TempFolder work_;
};

TempFolder* Refusals::folder_ = nullptr;
web::ViewServer* Refusals::server_ = nullptr;
std::thread* Refusals::thread_ = nullptr;
int Refusals::port_ = 0;

TEST_P(Refusals, EveryFrontEndRefusesWithTheSameText) {
    const BadInput& c = GetParam();

    const ToolResult script =
        tool({"script", "-"}, std::string(kPrelude) + "set " + c.tag + " " + c.typed + "\nshow Infotext\n");
    EXPECT_EQ(script.exitCode, 2) << script.err;
    EXPECT_NE(script.err.find("dovrane script: line 9: " + c.refusal + "\n"), std::string::npos) << script.err;
    EXPECT_EQ(script.out, "") << "the script stops at the refused line";

    const json before = state();
    const auto web = post({{"action", "set"}, {"tag", c.tag}, {"value", c.typed}});
    ASSERT_TRUE(web);
    EXPECT_EQ(web->status, 400);
    EXPECT_EQ(json::parse(web->body)["error"], c.refusal) << web->body;
    const json after = state();
    EXPECT_EQ(after["revision"], before["revision"]);
    EXPECT_EQ(after["variables"], before["variables"]);

    const ToolResult plot = tool([&] {
        auto args = c.plotArgs;
        args.insert(args.end(), {"--out", "diagram"});
        return args;
    }());
    EXPECT_EQ(plot.exitCode, 2) << plot.err;
    EXPECT_NE(plot.err.find("dovrane plot: " + c.refusal + "\n"), std::string::npos) << plot.err;
    EXPECT_FALSE(std::filesystem::exists(work_ / "diagram"));
}

INSTANTIATE_TEST_SUITE_P(Table, Refusals, ::testing::ValuesIn(table()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same text through the API for input only the web view can send: a text where a
// number belongs, and a text field the user may not write.
TEST_F(Refusals, TheApiHoldsTextsToTheViewsEditabilityToo) {
    struct Case {
        json event;
        std::string refusal;
    };
    const Case cases[] = {
        {{{"action", "text"}, {"tag", "Infotext"}, {"text", "OK"}}, "Infotext is read-only"},
        {{{"action", "text"}, {"tag", "BinPlot"}, {"text", "mine"}}, "BinPlot is read-only"},
        {{{"action", "text"}, {"tag", "Pbin"}, {"text", "1"}}, "\"Pbin\" is a number field, not a text field"},
        {{{"action", "press"}, {"tag", "Pbin"}}, "\"Pbin\" is a number field, not a button"},
        {{{"action", "press"}, {"tag", "Infotext"}}, "\"Infotext\" is a text field, not a button"},
        {{{"action", "set"}, {"tag", "Pbin"}, {"value", "1,5"}},
         "\"1,5\" is not a number (write a number such as 101.325, or empty)"},
        // A component the view's lists do not offer: the view cannot pick it, so neither can the API.
        {{{"action", "text"}, {"tag", "selectedComp"}, {"text", "Unobtainium"}},
         "Component to add must be one of the available components"},
        {{{"action", "text"}, {"tag", "selectedCompdel"}, {"text", "Methanol"}},
         "Component to remove must be one of the chosen components"},
    };
    const json before = state();
    for (const Case& c : cases) {
        const auto r = post(c.event);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << c.event.dump();
        EXPECT_EQ(json::parse(r->body)["error"], c.refusal) << r->body;
    }
    EXPECT_EQ(state()["variables"], before["variables"]);
}

}  // namespace
