// The extension placed on the standalone host the way a host does it: through the
// registry (registered on first use), the class factory and dispatch, and worked by a
// user in its view.
#include <gtest/gtest.h>

#include "extension_fixture.hpp"
#include "runtime/errors.hpp"
#include "standalone/host.hpp"
#include "standalone/scripted_fluid.hpp"

namespace {

using Names = std::vector<std::string>;

class Placed : public extensiontest::TemporaryRegistry {
protected:
    void SetUp() override {
        TemporaryRegistry::SetUp();
        standalone::HostOptions options;
        options.registryFile = registry;
        options.extensionLibrary = library;
        options.notice = [this](const std::string& text) { notices.push_back(text); };
        host = std::make_unique<standalone::Host>(options);
        standalone::ScriptedFluidBehaviour b;
        b.components = {"Water", "Ethanol", "Benzene"};
        host->flowsheet().setFluidPackage(standalone::makeScriptedPackage("NRTL", b));
    }
    void TearDown() override {
        host.reset();
        TemporaryRegistry::TearDown();
    }
    static std::string bar(standalone::PlacedExtension& e) { return e.container().text("Infotext")->text(); }
    static std::optional<double> colour(standalone::PlacedExtension& e) {
        return e.container().real("Infocolour")->value();
    }
    static Names names(standalone::PlacedExtension& e, const char* tag) {
        return e.container().array(tag)->values().stringData();
    }

    Names notices;
    std::unique_ptr<standalone::Host> host;
};

TEST_F(Placed, BinarySelectionShowsWhetherAPlotCanBeMade) {
    standalone::PlacedExtension& ext = host->place();
    ASSERT_EQ(notices.size(), 1u);  // registered on first use, said once
    EXPECT_NE(notices[0].find("Tarvik.Dovrane"), std::string::npos);

    ext.setText("selectedComp", "Water");
    ext.press("msgaddcomp");
    ext.setText("selectedComp", "Ethanol");
    ext.press("msgaddcomp");
    ext.setReal("BinOptions", 1);  // T-x-y
    ext.setReal("Pbin", 101.325);

    EXPECT_EQ(bar(ext), "Update plot");
    EXPECT_EQ(colour(ext), 44);
    EXPECT_FALSE(ext.container().real("Tbin")->value());
    EXPECT_FALSE(ext.container().real("Tbin")->editable());
    EXPECT_EQ(names(ext, "Compb"), (Names{"Water", "Ethanol"}));
    EXPECT_EQ(names(ext, "componentnames"), Names{"Benzene"});
    EXPECT_EQ(ext.container().text("selectedComp")->text(), "");
    EXPECT_THROW(ext.setReal("Tbin", 80), std::invalid_argument);  // read-only for the user

    ext.setText("selectedCompdel", "Ethanol");
    ext.press("msgdelcomp");
    EXPECT_EQ(bar(ext), "Not enough components selected");
    EXPECT_EQ(colour(ext), 42);
    EXPECT_EQ(names(ext, "componentnames"), (Names{"Benzene", "Ethanol"}));

    host->place();  // a second extension: already registered
    EXPECT_EQ(notices.size(), 1u);
}

TEST_F(Placed, InitializeFailuresReachTheHost) {
    try {
        host->recall([](standalone::Container& c) { c.faults().fail("FindVariable", "Compt"); });
        FAIL() << "Initialize succeeded without \"Compt\"";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kErrHostCall);
        EXPECT_NE(std::string(e.what()).find("Compt"), std::string::npos) << e.what();
    }
    try {
        host->recall([](standalone::Container& c) {
            for (const char* tag : {"Tabpage", "BinOptions", "TernOptions", "Fractions", "Fractions(ter)"})
                c.real(tag)->assign(0);
            c.real("BinOptions")->assign(40000);
        });
        FAIL() << "Initialize succeeded with an option out of range";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::kErrOverflow);
    }
}

TEST_F(Placed, AnOptionOutOfRangeEndsTheEventQuietly) {
    standalone::PlacedExtension& ext = host->place();
    ext.setReal("BinOptions", 40000);  // VariableChanged returns normally
    EXPECT_EQ(bar(ext), "Not enough Components selected");  // the row stopped before the bar
    EXPECT_FALSE(colour(ext));
}

}  // namespace
