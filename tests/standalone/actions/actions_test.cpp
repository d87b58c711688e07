// The user's actions on the real extension, placed through the registry and dispatch: a
// value is stored and then reported; a refused one changes nothing and reaches nothing;
// what the user may not write the extension still writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "standalone/actions/actions.hpp"
#include "support/temp_folder.hpp"

namespace standalone {
namespace {

namespace fs = std::filesystem;

class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostOptions options;
        options.registryFile = folder / "registry.json";
        options.watchCalls = true;
        host = std::make_unique<Host>(options);
        user = std::make_unique<Actions>(*host);
    }
    // The ethanol-water T-x-y diagram at one atmosphere, ready to plot.
    PlacedExtension& txy() {
        user->changePackage("NRTL", {"Ethanol", "Water"});
        PlacedExtension& e = user->place();
        for (const char* name : {"Ethanol", "Water"}) {
            user->setText("selectedComp", name);
            user->press("msgaddcomp");
        }
        user->setValue("BinOptions", 1);
        user->setValue("Nsteps", 10);
        user->setValue("Pbin", 101.325);
        return e;
    }
    CallLog& log() { return host->extensions().back()->watched()->log(); }

    support::TempFolder folder;
    std::unique_ptr<Host> host;
    std::unique_ptr<Actions> user;
};

TEST_F(ActionsTest, AValueIsStoredThenReportedUnderTheDefinitionsTag) {
    PlacedExtension& e = txy();
    log().clear();
    user->setValue("tabpage", 1);  // tags are found ignoring case
    EXPECT_EQ(e.container().real("Tabpage")->value(), std::optional<double>(1));
    EXPECT_EQ(log().texts().front(), "Tabpage.Tag()");
    user->setValue("Tabpage", std::nullopt);  // empty erases
    EXPECT_FALSE(e.container().real("Tabpage")->value());
    user->setText("selectedComp", "Water");
    EXPECT_EQ(e.container().text("selectedComp")->text(), "Water");
}

TEST_F(ActionsTest, ARefusedInputChangesNothingAndReachesNothing) {
    PlacedExtension& e = txy();
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string field;  // the tag the refusal names
    };
    const std::vector<Case> cases = {
        {"not finite", [&] { user->setValue("Nsteps", std::nan("")); }, "Nsteps"},
        {"out of range", [&] { user->setValue("Nsteps", 40000); }, "Nsteps"},
        {"not allowed", [&] { user->setValue("BinOptions", 7); }, "BinOptions"},
        {"locked by the extension", [&] { user->setValue("Tbin", 80); }, "Tbin"},
        {"not the user's", [&] { user->setText("Infotext", "OK"); }, "Infotext"},
        {"not a button", [&] { user->press("Pbin"); }, "Pbin"},
        {"unknown", [&] { user->press("NoSuchButton"); }, "NoSuchButton"},
    };
    for (const Case& c : cases) {
        const auto nsteps = e.container().real("Nsteps")->value();
        const std::string bar = e.container().text("Infotext")->text();
        log().clear();
        try {
            c.act();
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const InputError& error) {
            EXPECT_EQ(error.field(), c.field) << c.name;
        }
        EXPECT_TRUE(log().calls().empty()) << c.name << ": the extension heard of it";
        EXPECT_EQ(e.container().real("Nsteps")->value(), nsteps) << c.name;
        EXPECT_EQ(e.container().text("Infotext")->text(), bar) << c.name;
    }
}

// Editability restricts the user only: the extension writes the information bar, its
// colour, the tables and its own correction of a count below 10.
TEST_F(ActionsTest, TheExtensionWritesWhatTheUserMayNot) {
    PlacedExtension& e = txy();
    user->setValue("Nsteps", 5);  // accepted: the extension corrects it itself
    log().clear();
    user->press("MsgPlot");
    const auto calls = log().texts();
    for (const char* call : {"Nsteps.SetValue(10)", "Infotext.SetText(\"OK\")", "Infocolour.SetValue(46)"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    EXPECT_EQ(e.container().real("Nsteps")->value(), std::optional<double>(10));
    EXPECT_EQ(e.container().matrix("datatabmatrix")->values().ubound(1), 10);
}

TEST_F(ActionsTest, APackageThatCannotBeMadeLeavesTheFlowsheetAsItWas) {
    txy();
    EXPECT_THROW(user->changePackage("NRTL", {"Ethanol", "Unobtainium"}), PackageError);
    EXPECT_THROW(user->changePackage("NoSuchModel", {"Ethanol"}), PackageError);
    EXPECT_THROW(user->changePackage("", {"Ethanol"}), InputError);
    EXPECT_THROW(user->changePackage("NRTL", {}), InputError);
    EXPECT_THROW(user->changePackage("NRTL", {"Ethanol", ""}), InputError);
    EXPECT_EQ(host->flowsheet().fluidPackage()->Components()->Count(), 2);
    EXPECT_EQ(host->flowsheet().fluidPackage()->PropertyPackageName(), "NRTL");
}

TEST_F(ActionsTest, ActionsOnAnExtensionNeedOnePlaced) {
    EXPECT_THROW(user->setValue("Pbin", 1), InputError);
    EXPECT_THROW(user->press("MsgPlot"), InputError);
    EXPECT_THROW(user->solve(), InputError);
    EXPECT_FALSE(user->hasExtension());
}

TEST_F(ActionsTest, TheReportIsSavedThroughTheViewsDialog) {
    PlacedExtension& e = txy();
    user->press("MsgPlot");
    const auto own = e.container().saveDialog();

    const ReportOutcome written = user->saveReport(folder / "table");
    ASSERT_TRUE(written.file) << written.failure;
    EXPECT_EQ(*written.file, folder / "table.txt");  // the dialog adds the extension
    EXPECT_TRUE(fs::exists(folder / "table.txt"));
    EXPECT_NE(support::readFile(folder / "table.txt").find("Bubble Point T"), std::string::npos);

    const ReportOutcome cancelled = user->saveReport(std::nullopt);
    EXPECT_TRUE(cancelled.asked);
    EXPECT_FALSE(cancelled.file);
    EXPECT_TRUE(cancelled.failure.empty());

    const ReportOutcome failed = user->saveReport(folder / "missing" / "table.txt");
    EXPECT_FALSE(failed.file);
    EXPECT_NE(failed.failure.find("was not written"), std::string::npos) << failed.failure;
    EXPECT_EQ(e.container().saveDialog(), own);  // the extension's own dialog is back
}

// A binary page whose step count the report cannot count (a case from another host; the
// view refuses such a count typed) would give a report that ends after its heading, saved
// as if whole. The report is not begun: the outcome says why, no file is made, and one of
// that name keeps its contents. A count the report can hold is written as before.
TEST_F(ActionsTest, AReportThatCouldNotBeWrittenWholeIsNotBegun) {
    PlacedExtension& e = txy();
    user->press("MsgPlot");
    const struct {
        double steps;
        bool written;
    } cases[] = {{40000, false}, {-40000, false}, {32767.6, false}, {32767, true}, {10, true}};
    for (const auto& c : cases) {
        e.container().real("Nsteps")->assign(c.steps);  // as a recalled case sets it
        const fs::path existing = folder / "kept.txt", fresh = folder / "fresh.txt";
        support::writeFile(existing, "mine");
        fs::remove(fresh);
        const ReportOutcome over = user->saveReport(existing);
        const ReportOutcome made = user->saveReport(fresh);
        if (c.written) {
            EXPECT_TRUE(over.file && made.file) << c.steps << ": " << over.failure;
            EXPECT_NE(support::readFile(fresh).find("Bubble Point T"), std::string::npos) << c.steps;
            continue;
        }
        for (const ReportOutcome* o : {&over, &made}) {
            EXPECT_FALSE(o->file) << c.steps;
            EXPECT_NE(o->failure.find("was not written: the data-table report counts its rows in 16 bits"),
                      std::string::npos)
                << o->failure;
            EXPECT_NE(o->failure.find("(Nsteps) is " + std::to_string(static_cast<long>(c.steps))), std::string::npos)
                << o->failure;
        }
        EXPECT_EQ(support::readFile(existing), "mine") << c.steps;
        EXPECT_FALSE(fs::exists(fresh)) << c.steps;
    }
}

}  // namespace
}  // namespace standalone
