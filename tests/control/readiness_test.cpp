// The readiness check: gocalc by page and diagram kind, the locks on the binary
// temperature and pressure, and its failures.
#include <gtest/gtest.h>

#include "control_fixture.hpp"
#include "runtime/empty_value.hpp"
#include "runtime/errors.hpp"

namespace {

using controltest::AuxiliaryTest;
using std::nullopt;
using Value = std::optional<double>;

const std::vector<std::string> kTwo{"Water", "Ethanol"}, kThree{"Water", "Ethanol", "Benzene"}, kOne{"Water"};

struct ReadinessCase {
    const char* what;
    double page;
    Value binOption, ternOption;
    Value pbin, tbin, pter, tter;
    std::vector<std::string> compb, compt;
    bool gocalcBefore;
    // expected
    bool gocalc;
    bool pbinEditable, tbinEditable;
    Value pbinAfter, tbinAfter;
};

void PrintTo(const ReadinessCase& c, std::ostream* os) { *os << c.what; }

class Readiness : public AuxiliaryTest, public ::testing::WithParamInterface<ReadinessCase> {};

TEST_P(Readiness, DecidesAndLocks) {
    const ReadinessCase& c = GetParam();
    host.real("Tabpage", c.page);
    host.real("BinOptions", c.binOption);
    host.real("TernOptions", c.ternOption);
    host.real("Pbin", c.pbin);
    host.real("Tbin", c.tbin);
    host.real("Pter", c.pter);
    host.real("Tter", c.tter);
    host.names("Compb", c.compb);
    host.names("Compt", c.compt);
    aux.gocalc = c.gocalcBefore;

    aux.enoughtocalc();

    EXPECT_EQ(static_cast<bool>(aux.gocalc), c.gocalc);
    EXPECT_EQ(host.editable("Pbin"), c.pbinEditable);
    EXPECT_EQ(host.editable("Tbin"), c.tbinEditable);
    EXPECT_EQ(host.real("Pbin"), c.pbinAfter);
    EXPECT_EQ(host.real("Tbin"), c.tbinAfter);
}

constexpr double P = 101.325, T = 80, PT = 200, TT = 25;

INSTANTIATE_TEST_SUITE_P(
    Table, Readiness,
    ::testing::Values(
        // k = 0, x-y: pressure or temperature; a given temperature locks the pressure.
        ReadinessCase{"xy_pressure", 0, 0, 0, P, nullopt, nullopt, nullopt, kTwo, {}, false, true, true, false, P, nullopt},
        ReadinessCase{"xy_temperature", 0, 0, 0, nullopt, T, nullopt, nullopt, kTwo, {}, false, true, false, true, nullopt, T},
        ReadinessCase{"xy_both", 0, 0, 0, P, T, nullopt, nullopt, kTwo, {}, false, true, false, true, P, T},
        ReadinessCase{"xy_neither", 0, 0, 0, nullopt, nullopt, nullopt, nullopt, kTwo, {}, true, false, true, true, nullopt, nullopt},
        // k = 1, T-x-y: the temperature is erased and locked, the pressure decides.
        ReadinessCase{"txy_pressure", 0, 1, 0, P, T, nullopt, nullopt, kTwo, {}, false, true, true, false, P, nullopt},
        ReadinessCase{"txy_no_pressure", 0, 1, 0, nullopt, T, nullopt, nullopt, kTwo, {}, true, false, true, false, nullopt, nullopt},
        ReadinessCase{"txy_one_component", 0, 1, 0, P, nullopt, nullopt, nullopt, kOne, {}, false, false, true, false, P, nullopt},
        ReadinessCase{"txy_three_components", 0, 1, 0, P, nullopt, nullopt, nullopt, kThree, {}, false, false, true, false, P, nullopt},
        // k = 2, P-x-y: the pressure is erased and locked, the temperature decides.
        ReadinessCase{"pxy_temperature", 0, 2, 0, P, T, nullopt, nullopt, kTwo, {}, false, true, false, true, nullopt, T},
        ReadinessCase{"pxy_no_temperature", 0, 2, 0, P, nullopt, nullopt, nullopt, kTwo, {}, true, false, false, true, nullopt, nullopt},
        // k = 3 and 4, ternary: both conditions and three components.
        ReadinessCase{"lle_both", 1, 0, 0, nullopt, nullopt, PT, TT, {}, kThree, false, true, true, true, nullopt, nullopt},
        ReadinessCase{"vle_both", 1, 0, 1, nullopt, nullopt, PT, TT, {}, kThree, false, true, true, true, nullopt, nullopt},
        ReadinessCase{"vle_temperature_only", 1, 0, 1, nullopt, nullopt, nullopt, TT, {}, kThree, true, false, true, true, nullopt, nullopt},
        ReadinessCase{"lle_two_components", 1, 0, 0, nullopt, nullopt, PT, TT, {}, kTwo, false, false, true, true, nullopt, nullopt},
        // The ternary page leaves the binary temperature and pressure alone.
        ReadinessCase{"ternary_keeps_binary", 1, 1, 0, P, T, PT, TT, {}, kThree, false, true, true, true, P, T},
        // The key mixes page and kind: binary option 3 on the binary page asks for the
        // ternary conditions, and an unknown key keeps the previous gocalc.
        ReadinessCase{"binary_key_3", 0, 3, 0, P, nullopt, PT, TT, kTwo, {}, false, true, true, true, P, nullopt},
        ReadinessCase{"binary_key_3_without_ternary_conditions", 0, 3, 0, P, nullopt, nullopt, nullopt, kTwo, {}, true, false, true, true, P, nullopt},
        ReadinessCase{"unknown_key_keeps_true", 0, 5, 0, nullopt, nullopt, nullopt, nullopt, kTwo, {}, true, true, true, true, nullopt, nullopt},
        ReadinessCase{"unknown_key_keeps_false", 0, 5, 0, P, nullopt, nullopt, nullopt, kTwo, {}, false, false, true, true, P, nullopt},
        // No plot kind chosen: the key is unknown and the input test fails.
        ReadinessCase{"no_plot_kind", 0, nullopt, 0, P, nullopt, nullopt, nullopt, kTwo, {}, true, false, true, true, P, nullopt}),
    [](const ::testing::TestParamInfo<ReadinessCase>& info) { return std::string(info.param.what); });

TEST_F(AuxiliaryTest, DerivesPlotKindAndBases) {
    host.names("Compb", kTwo);
    host.real("Pbin", P);
    host.real("BinOptions", 2.5);  // halves to even: 2
    host.real("Fractions", std::nullopt);
    host.real("Fractions(ter)", 1);
    aux.enoughtocalc();
    EXPECT_EQ(aux.plotType, 2);
    EXPECT_EQ(aux.basis(0), rt::kEmptyInt);
    EXPECT_EQ(aux.basis(1), 1);
    EXPECT_EQ(aux.basis(2), 0);
    EXPECT_FALSE(static_cast<bool>(aux.gocalc));  // no basis on the binary page

    host.real("Tabpage", 1);
    host.real("TernOptions", std::nullopt);
    aux.enoughtocalc();
    EXPECT_EQ(aux.plotType, rt::kEmptyInt);
}

// Bitwise tests evaluate both operands, left before right, so the host sees every
// reading in the order of the steps.
TEST_F(AuxiliaryTest, ReadsTheHostInTheOrderOfItsSteps) {
    using Names = std::vector<std::string>;
    const Names head{"Tabpage.GetValue()",        "BinOptions.GetValue()", "Fractions.GetValue()",
                     "Fractions(ter).GetValue()", "Pbin.SetEditable(True)", "Tbin.SetEditable(True)",
                     "Tabpage.GetValue()"};
    auto after = [&head](Names tail) {
        Names all = head;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };

    host.names("Compb", kTwo);
    host.real("Pbin", P);
    container->log().clear();
    aux.enoughtocalc();
    EXPECT_EQ(log(), after({"Compb.GetValues()", "BinOptions.HasValue()", "Fractions.HasValue()", "Tabpage.GetValue()",
                            "Pbin.HasValue()", "Tbin.HasValue()", "Tbin.HasValue()", "Pbin.HasValue()",
                            "Tbin.SetEditable(False)", "Tabpage.GetValue()"}));

    host.real("Tabpage", 1);
    host.names("Compt", kThree);
    Names ternary = after({"Compt.GetValues()", "TernOptions.HasValue()", "Fractions(ter).HasValue()",
                           "Tabpage.GetValue()", "Tter.HasValue()", "Pter.HasValue()", "Tabpage.GetValue()"});
    ternary[1] = "TernOptions.GetValue()";
    container->log().clear();
    aux.enoughtocalc();
    EXPECT_EQ(log(), ternary);
}

TEST_F(AuxiliaryTest, ReadinessFailuresReachTheCaller) {
    // A tab page other than 0 or 1: no list to count, and gocalc keeps the key test's value.
    host.real("Tabpage", 2);
    aux.gocalc = true;
    EXPECT_THROW(aux.enoughtocalc(), rt::TypeMismatchError);
    EXPECT_TRUE(static_cast<bool>(aux.gocalc));

    // Options and bases beyond the 16-bit range overflow; the steps before stay done.
    host.real("Tabpage", 0);
    host.real("BinOptions", 40000);
    EXPECT_THROW(aux.enoughtocalc(), rt::OverflowError);
    host.real("BinOptions", 1);
    host.real("Fractions(ter)", -1e6);
    aux.plotType = 0;
    EXPECT_THROW(aux.enoughtocalc(), rt::OverflowError);
    EXPECT_EQ(aux.plotType, 1);

    // A failing host call ends the check at that step.
    host.real("Fractions(ter)", 0);
    container->faults().fail("HasValue", "Tbin");
    host.names("Compb", kTwo);
    host.real("Pbin", P);
    host.real("BinOptions", 0);
    aux.gocalc = false;
    EXPECT_THROW(aux.enoughtocalc(), rt::HostCallError);
    EXPECT_FALSE(static_cast<bool>(aux.gocalc));
}

}  // namespace
