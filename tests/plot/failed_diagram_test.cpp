// What the user sees after a calculation in which most points failed: the binary plot
// is not drawn from such a table and the information bar does not read "OK".
//
// The calculation marks a table with more than 40 failed points as failed (ploterror).
// If the plot build cleared that mark and drew the few points left, the plot command
// would end with the bar at "OK" (colour 46) over a diagram that mostly failed. The
// build treats such a table as a failed build instead: the plot is reset and ploterror
// stays set, so the bar keeps its pending state after the command and reads "Unable to
// plot" at the next change.
#include <gtest/gtest.h>

#include <string>

#include "extension/dovrane.hpp"
#include "tests/calc/binary_host.hpp"

namespace dovrane::testing {
namespace {

constexpr double kColourReady = 46, kColourPending = 44, kColourAttention = 42;

// The extension placed on the scripted host, driven through its events as the view
// drives it: the user picks a T-x-y diagram at 101.325 kPa and presses the plot button.
class PlacedExtension : public BinaryHost {
public:
    PlacedExtension() {
        dovrane = com::makeObject<Dovrane>();
        std::int32_t result = 0;
        EXPECT_EQ(dovrane->Initialize(static_cast<host::ExtensionContainer*>(container.get()), false, &result, nullptr),
                  com::kOk);
        container->array("Compb")->assign(com::Array::fromStrings({"Toluene", "Benzene"}));
        set("BinOptions", 1);
        set("Pbin", 101.325);
    }

    void set(const std::string& tag, double value) {
        container->real(tag)->assign(value);
        report(tag);
    }
    void report(const std::string& tag) { dovrane->VariableChanged(container->variable(tag).get()); }
    std::string bar() const { return container->text("Infotext")->text(); }
    double colour() const { return container->real("Infocolour")->value().value_or(-1); }
    bool anySetShown() const {
        const standalone::RecordingPlot* plot = container->plot("BinPlot");
        if (!plot) return false;
        for (const render::Series& s : plot->scene().series)
            if (s.visible) return true;
        return false;
    }

    com::Ptr<Dovrane> dovrane;
};

TEST(FailedDiagram, MostPointsFailedThePlotIsNotDrawnAndTheBarDoesNotReadOk) {
    PlacedExtension e;
    ASSERT_EQ(e.bar(), "Update plot");
    for (int call = 0; call < 45; ++call) e.failCall(call, 1);  // 45 of the 51 points

    e.report("MsgPlot");

    EXPECT_NE(e.bar(), "OK");
    EXPECT_EQ(e.bar(), "Update plot");
    EXPECT_EQ(e.colour(), kColourPending);
    EXPECT_FALSE(e.anySetShown());
    EXPECT_EQ(e.trace().back(), " 45 Errors Encountered");

    // The failure stays on record: the next change of an input reports it.
    e.set("Nsteps", 50);
    EXPECT_EQ(e.bar(), "Unable to plot");
    EXPECT_EQ(e.colour(), kColourAttention);
}

TEST(FailedDiagram, FortyFailedPointsStillDrawTheRestAndReadOk) {
    PlacedExtension e;
    for (int call = 0; call < 40; ++call) e.failCall(call, 1);

    e.report("MsgPlot");

    EXPECT_EQ(e.bar(), "OK");
    EXPECT_EQ(e.colour(), kColourReady);
    EXPECT_TRUE(e.anySetShown());
    EXPECT_EQ(e.series("Datatab2").size(), 11u);
    EXPECT_EQ(e.series("DtT1").size(), 11u);
}

// The same table drawn again without a new calculation is still a failed diagram.
TEST(FailedDiagram, ATableMarkedFailedStaysUndrawnWhenDrawnAgain) {
    BinaryHost h;
    h.binary(1, 0, 50);
    for (int call = 0; call < 41; ++call) h.failCall(call, 1);
    ASSERT_EQ(h.aux.calcplot(), rt::kTrue);
    ASSERT_TRUE(h.aux.ploterror);

    for (int attempt = 0; attempt < 2; ++attempt) {
        h.aux.initializeBinPlot();
        EXPECT_TRUE(h.aux.ploterror) << "attempt " << attempt;
        EXPECT_FALSE(h.aux.plotcomplete) << "attempt " << attempt;
        EXPECT_EQ(h.series("Datatab2"), std::vector<double>{0.0}) << "the reset's placeholder";
    }
}

}  // namespace
}  // namespace dovrane::testing
