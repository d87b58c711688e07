// Saved cases as the user meets them: a case saved after a diagram opens again with the
// same table, plot and information bar, recomputed by the extension; a damaged case is
// refused with a message that names the fault, and the flowsheet stays as it was.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "standalone/actions/actions.hpp"
#include "standalone/cases/case_file.hpp"
#include "standalone/host/host.hpp"

namespace standalone {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;


// The stream is a temporary, so it closes at the end of the statement and the text is written out
// before a caller opens the file.
void writeFile(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// What the user sees of a placed extension: the data table with its labels and error
// texts, the information bar, the locked or free conditions, and the binary plot.
struct Seen {
    com::Array table, labels, errors;
    std::string info;
    // An empty optional means the variable has no value, which a comparison keeps apart from a
    // value of 0.
    std::optional<double> colour, pressure, temperature;
    bool temperatureEditable = true;
    render::Scene plot;
};

// Reads the view by variable name, so two hosts can be compared without sharing objects. The
// container must define the seven variables read here, whose pointers are used directly; the plot
// alone may be absent, and then the scene stays default-constructed.
Seen seen(Container& c) {
    Seen s;
    s.table = c.matrix("datatabmatrix")->values();
    s.labels = c.array("Tdlabel1")->values();
    s.errors = c.array("Errvect")->values();
    s.info = c.text("Infotext")->text();
    s.colour = c.real("Infocolour")->value();
    s.pressure = c.real("Pbin")->value();
    s.temperature = c.real("Tbin")->value();
    s.temperatureEditable = c.real("Tbin")->editable();
    if (const RecordingPlot* plot = c.plot("BinPlot")) s.plot = plot->scene();
    return s;
}

// Compares coordinates with plain equality and no tolerance: a recomputed curve must give the same
// numbers, not merely close ones.
void expectSameScene(const render::Scene& a, const render::Scene& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.titleVisible, b.titleVisible);
    EXPECT_EQ(a.legendVisible, b.legendVisible);
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_EQ(a.axes[axis].label, b.axes[axis].label);
        EXPECT_EQ(a.axes[axis].format, b.axes[axis].format);
        EXPECT_EQ(a.axes[axis].visible, b.axes[axis].visible);
    }
    // Fatal, because the loop below indexes b with a's size. It ends only this helper; the calling
    // test goes on.
    ASSERT_EQ(a.series.size(), b.series.size());
    for (std::size_t i = 0; i < a.series.size(); ++i) {
        EXPECT_EQ(a.series[i].id, b.series[i].id);
        EXPECT_EQ(a.series[i].title, b.series[i].title);
        EXPECT_EQ(a.series[i].visible, b.series[i].visible);
        EXPECT_EQ(a.series[i].symbol, b.series[i].symbol);
        EXPECT_EQ(a.series[i].x, b.series[i].x) << "series " << i;
        EXPECT_EQ(a.series[i].y, b.series[i].y) << "series " << i;
    }
}

// Two empty optionals compare equal, so a temperature that had no value before saving must come
// back without one, not as 0.
void expectSameView(const Seen& a, const Seen& b) {
    EXPECT_EQ(a.table, b.table);
    EXPECT_EQ(a.labels, b.labels);
    EXPECT_EQ(a.errors, b.errors);
    EXPECT_EQ(a.info, b.info);
    EXPECT_EQ(a.colour, b.colour);
    EXPECT_EQ(a.pressure, b.pressure);
    EXPECT_EQ(a.temperature, b.temperature);
    EXPECT_EQ(a.temperatureEditable, b.temperatureEditable);
    expectSameScene(a.plot, b.plot);
}

// Gives each test a fresh folder and points the registry variable into it, so tests share no files
// with each other or with the user's own registry.
class CaseFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dovrane-cases-XXXXXX").string();
        // mkdtemp replaces the X's in the buffer itself, so it needs a writable string; afterwards
        // pattern holds the real path, which is why folder_ is taken from it only then.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The old value is copied into a string before setenv runs, since the pointer from getenv
        // may not survive a change to the environment.
        if (const char* old = std::getenv("DOVRANE_REGISTRY")) previous_ = old;
        ::setenv("DOVRANE_REGISTRY", (folder_ / "registry.json").c_str(), 1);
    }
    void TearDown() override {
        // A variable that was unset before must be unset again; setting it to an empty text would
        // leave a different environment for later tests.
        if (previous_) ::setenv("DOVRANE_REGISTRY", previous_->c_str(), 1);
        else ::unsetenv("DOVRANE_REGISTRY");
        fs::remove_all(folder_);
    }

    // Hosts built from these options within one test use the same registry file, so a reopened
    // host works with the same registry as the original.
    HostOptions options() const {
        HostOptions o;
        o.registryFile = folder_ / "registry.json";
        o.watchCalls = true;
        return o;
    }

    // The view's road to an ethanol-water T-x-y diagram at atmospheric pressure.
    static PlacedExtension& plotTxy(Host& host) {
        Actions user(host);
        user.changePackage("NRTL", {"Ethanol", "Water"});
        PlacedExtension& placed = user.place();
        // selectedComp holds one name at a time, so each component needs its own press of
        // msgaddcomp before the next name overwrites it.
        for (const char* name : {"Ethanol", "Water"}) {
            user.setText("selectedComp", name);
            user.press("msgaddcomp");
        }
        // Option 1 is the T-x-y diagram, for which the pressure set below is the fixed condition.
        // Ten steps give table rows 0 to 10, that is eleven compositions.
        user.setValue("BinOptions", 1);
        user.setValue("Nsteps", 10);
        user.setValue("Pbin", 101.325);
        user.press("MsgPlot");
        // The host owns the extension; the reference holds only while that host lives and keeps
        // this extension on its flowsheet.
        return placed;
    }

    fs::path folder_;
    // Empty when the variable was not set before the test, which TearDown tells apart from a
    // variable set to an empty text.
    std::optional<std::string> previous_;
};

TEST_F(CaseFileTest, ACaseSavedAfterATxyPlotOpensWithTheSameTablePlotAndInformationBar) {
    Host original(options());
    PlacedExtension& placed = plotTxy(original);
    const Seen before = seen(placed.container());
    // These three checks make sure there is a real diagram to compare. Without them a failed
    // calculation, saved and reopened as the same failure, could pass as an equal view.
    ASSERT_EQ(before.info, "OK");
    ASSERT_GT(before.plot.series.size(), 0u);
    ASSERT_EQ(before.table.ubound(1), 10);

    const fs::path file = folder_ / "ethanol-water.json";
    saveCase(original, file);
    // Written through a temporary file that is renamed: nothing else is left in the folder.
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_TRUE(entry.path() == file || entry.path().filename() == "registry.json") << entry.path();

    Host reopened(options());
    openCase(reopened, file);
    // Fatal, because the lines below take element 0.
    ASSERT_EQ(reopened.extensions().size(), 1u);
    EXPECT_EQ(reopened.flowsheet().fluidPackage()->PropertyPackageName(), "NRTL");
    Container& recalled = reopened.extensions()[0]->container();
    expectSameView(seen(recalled), before);
    // The extension computed the table afresh: it asked the host for a fluid.
    const std::vector<std::string> calls = reopened.extensions()[0]->watched()->log().texts("container");
    // rfind with position 0 can match only at the start, so this is a prefix test. The texts were
    // asked for by subject and so begin with the method name, not with "container.".
    EXPECT_NE(std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("CreateFluid(", 0) == 0; }),
              calls.end());
}

// Overwrites the saved table with zeros and expects the original view all the same: numbers taken
// from the file would show up as zeros in the comparison.
TEST_F(CaseFileTest, OpeningRecomputesTheTableRatherThanTrustingTheFile) {
    Host original(options());
    const Seen before = seen(plotTxy(original).container());
    json doc = json::parse(caseText(original));
    // The loops go by reference, so the zeros land in doc itself. Bounds and shape stay as saved,
    // which keeps the case well formed; only the numbers are wrong.
    for (json& v : doc["extensions"][0]["variables"])
        if (v["tag"] == "datatabmatrix")
            for (json& row : v["values"])
                for (json& x : row) x = 0.0;
    Host reopened(options());
    openCaseText(reopened, doc.dump(), "edited case");
    expectSameView(seen(reopened.extensions()[0]->container()), before);
}

TEST_F(CaseFileTest, OpeningReplacesTheExtensionsOnTheFlowsheet) {
    Host host(options());
    plotTxy(host);
    const fs::path file = folder_ / "case.json";
    saveCase(host, file);
    // Placed after saving, so the file holds one extension while the host has two. A count of 1
    // after opening rules out both appending, which would give 3, and keeping the present pair.
    host.place();
    ASSERT_EQ(host.extensions().size(), 2u);
    openCase(host, file);
    EXPECT_EQ(host.extensions().size(), 1u);
    EXPECT_EQ(host.extensions()[0]->container().text("Infotext")->text(), "OK");
}

TEST_F(CaseFileTest, TheFileHoldsEveryVariableWithValueEditabilityAndBounds) {
    Host host(options());
    PlacedExtension& placed = plotTxy(host);
    const json doc = json::parse(caseText(host));
    EXPECT_EQ(doc["version"], kCaseFormatVersion);
    // Whole objects are compared here, so an additional key in the saved package would fail the
    // test as much as a wrong value.
    EXPECT_EQ(doc["fluidPackage"], (json{{"propertyPackage", "NRTL"}, {"components", {"Ethanol", "Water"}}}));
    const json& variables = doc["extensions"][0]["variables"];
    // Fatal, because the loop pairs both lists by index. It also fixes the order: variables are
    // saved in the order of the extension's definition.
    ASSERT_EQ(variables.size(), host.definition().variables.size());
    for (std::size_t i = 0; i < variables.size(); ++i) EXPECT_EQ(variables[i]["tag"], host.definition().variables[i].tag);
    // The return type is deduced by value, so callers get a copy of the entry. The tag must exist
    // in the list, as the search result is dereferenced directly.
    const auto find = [&](const std::string& tag) {
        return *std::find_if(variables.begin(), variables.end(), [&](const json& v) { return v["tag"] == tag; });
    };
    EXPECT_EQ(find("Pbin"), (json{{"tag", "Pbin"}, {"kind", "real"}, {"value", 101.325}, {"editable", true}}));
    // The T-x-y diagram locks the temperature: no value, not editable.
    const RealVariableImpl* tbin = placed.container().real("Tbin");
    // Compared with the live variable rather than a constant: null in the file must correspond
    // exactly to a variable without a value.
    EXPECT_EQ(find("Tbin")["value"].is_null(), !tbin->value().has_value());
    EXPECT_EQ(find("Tbin")["editable"], tbin->editable());
    EXPECT_EQ(find("Compb")["values"], (json{"Ethanol", "Water"}));
    // One pair per dimension with both ends included: rows 0 to 10 and columns 0 to 2, so 11 by 3
    // values. The pairs start with numbers, so the json initializer makes nested arrays; pairs
    // that start with a string, as for Pbin above, make an object.
    EXPECT_EQ(find("datatabmatrix")["bounds"], (json{{0, 10}, {0, 2}}));
    EXPECT_EQ(find("Infotext")["text"], "OK");
}

TEST_F(CaseFileTest, SavingIntoAPlaceThatCannotTakeTheFileFailsAndLeavesNothingBehind) {
    Host host(options());
    plotTxy(host);
    fs::create_directories(folder_ / "taken");
    writeFile(folder_ / "taken" / "inside", "x");  // a folder that is not empty cannot be replaced
    // The inner handler checks the message and then rethrows, so EXPECT_THROW still sees the
    // exception and can check its type.
    EXPECT_THROW(
        try { saveCase(host, folder_ / "taken"); } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Cannot save the case to " + (folder_ / "taken").string() + ": "),
                      std::string::npos)
                << e.what();
            throw;
        },
        std::runtime_error);
    EXPECT_THROW(saveCase(host, folder_ / "no-such-folder" / "case.json"), std::runtime_error);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().filename());
    // Directory order is unspecified, hence the sort. The exact list would reveal a leftover
    // temporary file as well as a newly created "no-such-folder".
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{"registry.json", "taken"}));
}

// A refusal names the fault and quotes short excerpts at most, whatever the file holds.
constexpr std::size_t kLongestMessage = 240;

// One damage per case: the file's text is edited, opening must refuse it with the fault
// named, and the host must be as it was.
struct Damage {
    const char* name;
    // Takes the document by value, so each damage starts from the intact case and cannot carry
    // over into the next.
    std::function<std::string(json)> edit;
    // A part of the expected message, searched for anywhere in the text, not the whole of it.
    const char* says;
};

// Returns a reference into doc, so assigning to the result edits the document. It stays valid only
// until the variables array grows or shrinks. An unknown tag throws, so a misspelt one cannot pass
// as an edit that damaged nothing.
json& variable(json& doc, const std::string& tag) {
    for (json& v : doc["extensions"][0]["variables"])
        if (v["tag"] == tag) return v;
    throw std::logic_error("no variable " + tag);
}

const std::vector<Damage>& damages() {
    static const std::vector<Damage> d = {
        {"not JSON", [](json doc) { return doc.dump().substr(0, 200); }, "it is not valid JSON (parse error"},
        {"not a case", [](json) { return std::string(R"({"classes": {}})"); }, "it is not a Dovrane case"},
        {"unknown version",
         [](json doc) {
             doc["version"] = 2;
             return doc.dump();
         },
         "unknown version 2 (this host reads version 1)"},
        {"no version",
         [](json doc) {
             doc.erase("version");
             return doc.dump();
         },
         "the case lacks \"version\""},
        {"unknown component",
         [](json doc) {
             doc["fluidPackage"]["components"][1] = "Unobtainium";
             return doc.dump();
         },
         "Unobtainium"},
        {"unknown property package",
         [](json doc) {
             doc["fluidPackage"]["propertyPackage"] = "Magic";
             return doc.dump();
         },
         "Magic"},
        {"missing variable",
         [](json doc) {
             json& vars = doc["extensions"][0]["variables"];
             vars.erase(std::find_if(vars.begin(), vars.end(), [](const json& v) { return v["tag"] == "Pbin"; }));
             return doc.dump();
         },
         "extension 1 lacks the variable \"Pbin\""},
        {"variable of another kind",
         [](json doc) {
             // The replacement is a well-formed text variable in itself; its fault shows only when
             // its kind is compared with the extension's definition.
             variable(doc, "Nsteps") = json{{"tag", "Nsteps"}, {"kind", "text"}, {"text", "10"}};
             return doc.dump();
         },
         "extension 1, variable \"Nsteps\" is a text variable, but the extension's is a real variable"},
        {"unknown variable",
         [](json doc) {
             doc["extensions"][0]["variables"].push_back(json{{"tag", "Colour"}, {"kind", "text"}, {"text", ""}});
             return doc.dump();
         },
         "extension 1 has the variable \"Colour\", which the extension does not define"},
        {"a variable twice",
         [](json doc) {
             // The argument refers to an element of the very array being extended, which push_back
             // allows. Both entries are equal, so the repetition itself is the fault, not a
             // conflict of values.
             doc["extensions"][0]["variables"].push_back(variable(doc, "Pbin"));
             return doc.dump();
         },
         "extension 1 has the variable \"Pbin\" twice"},
        {"table shorter than its bounds",
         [](json doc) {
             // Removes the first row: ten rows remain, while the untouched bounds 0 to 10 still
             // declare eleven.
             variable(doc, "datatabmatrix")["values"].erase(0);
             return doc.dump();
         },
         "variable \"datatabmatrix\": the number of values does not match the bounds"},
        {"text in a table",
         [](json doc) {
             variable(doc, "datatabmatrix")["values"][0][1] = "hot";
             return doc.dump();
         },
         "variable \"datatabmatrix\": a value is string, not a number"},
        {"a value that is no number",
         [](json doc) {
             // Text that reads as a number is refused rather than converted.
             variable(doc, "Pbin")["value"] = "101.325";
             return doc.dump();
         },
         "variable \"Pbin\": \"value\" is string, not a number or null"},
        {"another extension",
         [](json doc) {
             doc["extensions"][0]["progId"] = "Other.Thing";
             return doc.dump();
         },
         "extension 1 is a \"Other.Thing\", which this host does not place"},
        // A hostile file: small, but made to exhaust the reader's stack or memory, or to be
        // echoed whole into the message.
        {"nested 100,000 deep",
         [](json) {
             // The outer object is level 1, so the 64th bracket opens level 65. With 35 bytes
             // before the first bracket, that one is byte 35 + 64 = 99, far ahead of the end of
             // the input.
             return R"({"format":"Dovrane case","version":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
         },
         "it nests deeper than 64 levels (at byte 99)"},
        {"a version that is a list",
         [](json doc) {
             // The message calls the value "a list" instead of printing it, so its length does not
             // depend on what the list holds.
             doc["version"] = json::parse("[[[[1]]]]");
             return doc.dump();
         },
         "unknown version a list (this host reads version 1)"},
        {"a list whose bounds declare 2^25 values",
         [](json doc) {
             // Both ends count: 2 * 16777216 + 1 = 33554433 values. The saved values stay few, so
             // the refusal has to come from the declared size.
             variable(doc, "componentnames")["bounds"] = json::parse("[[-16777216, 16777216]]");
             return doc.dump();
         },
         "variable \"componentnames\": the bounds declare 33554433 values, more than the 1048576 an array or matrix holds"},
        {"a table whose bounds declare 2^29 values",
         [](json doc) {
             // The sizes multiply across dimensions: 33554433 rows times 16 columns is 536870928.
             variable(doc, "datatabmatrix")["bounds"] = json::parse("[[-16777216, 16777216], [0, 15]]");
             return doc.dump();
         },
         "variable \"datatabmatrix\": the bounds declare 536870928 values, more than the 1048576"},
        {"an unknown variable with a tag of 100,000 letters",
         [](json doc) {
             doc["extensions"][0]["variables"].push_back(
                 json{{"tag", std::string(100000, 'x')}, {"kind", "text"}, {"text", ""}});
             return doc.dump();
         },
         "extension 1 has the variable \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx…\", which the extension does not define"},
        {"a component name of 100,000 letters",
         [](json doc) {
             // The name is refused for its length, before the question of whether such a component
             // exists decides the message.
             doc["fluidPackage"]["components"][1] = std::string(100000, 'y');
             return doc.dump();
         },
         "the fluid package: a component name is longer than 256 bytes: \"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy…\""},
    };
    return d;
}

TEST_F(CaseFileTest, ADamagedCaseIsRefusedWithTheFaultNamedAndChangesNothing) {
    Host source(options());
    plotTxy(source);
    const json good = json::parse(caseText(source));

    // This host differs from the saved case in package, components and pressure (50 against
    // 101.325), so anything taken over from a refused file would show.
    Host host(options());
    host.changeFluidPackage("Peng-Robinson", {"Benzene", "Toluene"});
    Actions user(host);
    PlacedExtension& placed = user.place();
    user.setValue("Pbin", 50);
    // Counted after the setup and before the first damaged file; a later increase would mean that
    // a refused case had reached the flowsheet.
    const std::size_t traceLines = host.flowsheet().trace().lines().size();

    for (const Damage& d : damages()) {
        const fs::path file = folder_ / "damaged.json";
        writeFile(file, d.edit(good));
        try {
            openCase(host, file);
            // Reached only when openCase returns normally. The failure is not fatal, so the
            // remaining damages are still tried.
            ADD_FAILURE() << d.name << ": opened";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("Cannot open the case " + file.string() + ": ", 0), 0u) << d.name << ": " << message;
            EXPECT_NE(message.find(d.says), std::string::npos) << d.name << ": " << message.substr(0, 500);
            // The path is left out of the limit because the temporary folder's length varies. The
            // 240 must cover the 23 fixed characters around the path as well as the fault itself.
            EXPECT_LT(message.size(), file.string().size() + kLongestMessage) << d.name << ": the message quotes too much";
        }
        ASSERT_EQ(host.extensions().size(), 1u) << d.name;
        // Compares addresses: the same object must still be there, not an equal one rebuilt after
        // a rollback.
        EXPECT_EQ(host.extensions()[0].get(), &placed) << d.name;
        EXPECT_EQ(placed.container().real("Pbin")->value(), 50.0) << d.name;
        EXPECT_EQ(host.flowsheet().fluidPackage()->PropertyPackageName(), "Peng-Robinson") << d.name;
        EXPECT_EQ(host.flowsheet().trace().lines().size(), traceLines) << d.name;
    }
}

TEST_F(CaseFileTest, AMissingFileIsRefused) {
    Host host(options());
    EXPECT_THROW(
        try { openCase(host, folder_ / "nothing.json"); } catch (const std::runtime_error& e) {
            // As in the saving test, the message is checked first and the exception passed on, so
            // EXPECT_THROW can confirm its type.
            EXPECT_NE(std::string(e.what()).find("it cannot be read"), std::string::npos) << e.what();
            throw;
        },
        std::runtime_error);
}

}  // namespace
}  // namespace standalone
