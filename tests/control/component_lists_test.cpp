// The available and chosen component lists: the three array operations, the moves
// between lists and the reaction to a changed fluid package.
#include <gtest/gtest.h>

#include <algorithm>

#include "control_fixture.hpp"

namespace {

using controltest::AuxiliaryTest;
using Names = std::vector<std::string>;

TEST_F(AuxiliaryTest, DelelementRemovesEveryOccurrence) {
    struct Case {
        Names before;
        const char* element;
        bool removed;
        Names after;
        Names calls;
    };
    const Case cases[] = {
        {{"A"}, "A", true, {}, {"GetValues()", "SetBounds(0, 0, 0)"}},
        {{"A"}, "B", false, {"A"}, {"GetValues()"}},
        {{}, "A", false, {}, {"GetValues()"}},
        {{"A", "B", "C"}, "B", true, {"A", "C"}, {"GetValues()", "SetBounds(2, 0, 0)", "SetValues([\"A\", \"C\"])"}},
        {{"A", "B", "C"}, "D", false, {"A", "B", "C"}, {"GetValues()"}},
        {{"A", "B", "A"}, "A", true, {"B", ""}, {"GetValues()", "SetBounds(2, 0, 0)", "SetValues([\"B\", \"\"])"}},
        {{"A", "B"}, "a", false, {"A", "B"}, {"GetValues()"}},  // names compare exactly
    };
    for (const Case& c : cases) {
        host.names("Compb", c.before);
        container->log().clear();
        EXPECT_EQ(static_cast<bool>(aux.delelement(aux.Compb, c.element)), c.removed) << c.element;
        EXPECT_EQ(host.names("Compb"), c.after) << c.element;
        EXPECT_EQ(log("Compb"), c.calls) << c.element;
    }
}

TEST_F(AuxiliaryTest, AddelementAppends) {
    host.names("Compb", {});
    container->log().clear();
    aux.addelement(aux.Compb, "Water");
    EXPECT_EQ(host.names("Compb"), Names{"Water"});
    EXPECT_EQ(log("Compb"), (Names{"GetValues()", "SetBounds(1)", "GetValues()", "SetValues([\"Water\"])"}));
    aux.addelement(aux.Compb, "Ethanol");
    aux.addelement(aux.Compb, "Water");
    EXPECT_EQ(host.names("Compb"), (Names{"Water", "Ethanol", "Water"}));
}

TEST_F(AuxiliaryTest, BelongstoComparesExactly) {
    EXPECT_FALSE(static_cast<bool>(aux.belongsto(com::Array::strings(0, -1), "Water")));
    EXPECT_TRUE(static_cast<bool>(aux.belongsto(com::Array::fromStrings({"Water", "Ethanol"}), "Ethanol")));
    EXPECT_FALSE(static_cast<bool>(aux.belongsto(com::Array::fromStrings({"WATER"}), "water")));
    EXPECT_FALSE(static_cast<bool>(aux.belongsto(com::Array::fromStrings({"Water "}), "Water")));
    EXPECT_THROW(aux.belongsto(com::Variant(1.0), "Water"), rt::TypeMismatchError);  // no trap here
}

TEST_F(AuxiliaryTest, ArrayOperationsEndQuietlyOnHostFailures) {
    // addelement: the array has grown by an empty element when SetValues fails.
    host.names("Compb", {"Water"});
    container->faults().fail("SetValues", "Compb");
    aux.addelement(aux.Compb, "Ethanol");
    EXPECT_EQ(host.names("Compb"), (Names{"Water", ""}));

    // delelement: false, and the shrinking already done stays.
    host.names("Compb", {"Water", "Ethanol", "Benzene"});
    container->faults().fail("SetValues", "Compb");
    EXPECT_FALSE(static_cast<bool>(aux.delelement(aux.Compb, "Water")));
    EXPECT_EQ(host.names("Compb"), (Names{"Water", "Ethanol"}));

    container->faults().fail("GetValues", "Compb");
    EXPECT_FALSE(static_cast<bool>(aux.delelement(aux.Compb, "Water")));
    EXPECT_FALSE(static_cast<bool>(aux.delelement(nullptr, "Water")));
    aux.addelement(nullptr, "Water");  // not bound: ends quietly too
}

// The four lists of both pages before and after one move.
struct Lists {
    Names componentnames, Compb, componentnamesTer, Compt;
    bool operator==(const Lists&) const = default;
};
void PrintTo(const Lists& l, std::ostream* os) {
    auto print = [os](const Names& n) {
        *os << "(";
        for (const auto& s : n) *os << s << " ";
        *os << ")";
    };
    print(l.componentnames), print(l.Compb), print(l.componentnamesTer), print(l.Compt);
}

TEST_F(AuxiliaryTest, MovesBetweenAvailableAndChosen) {
    struct Case {
        const char* what;
        double page;
        bool adding;
        std::string pick;  // selectedComp when adding, selectedCompdel otherwise
        Lists before, after;
        bool moved;
    };
    const Names all{"Water", "Ethanol", "Benzene"};
    const Case cases[] = {
        {"binary add", 0, true, "Water", {all, {}, all, {}}, {{"Ethanol", "Benzene"}, {"Water"}, all, {}}, true},
        {"binary add second", 0, true, "Benzene", {{"Ethanol", "Benzene"}, {"Water"}, all, {}},
         {{"Ethanol"}, {"Water", "Benzene"}, all, {}}, true},
        {"binary third refused", 0, true, "Ethanol", {{"Ethanol"}, {"Water", "Benzene"}, all, {}},
         {{"Ethanol"}, {"Water", "Benzene"}, all, {}}, false},
        {"binary remove", 0, false, "Water", {{"Ethanol"}, {"Water", "Benzene"}, all, {}},
         {{"Ethanol", "Water"}, {"Benzene"}, all, {}}, true},
        {"binary remove from empty refused", 0, false, "Water", {all, {}, all, {}}, {all, {}, all, {}}, false},
        {"empty pick refused", 0, true, "", {all, {}, all, {}}, {all, {}, all, {}}, false},
        {"name missing from the source is still added", 0, true, "Toluene", {all, {}, all, {}},
         {all, {"Toluene"}, all, {}}, true},
        {"a chosen name can be chosen twice", 0, true, "Water", {{"Ethanol", "Benzene"}, {"Water"}, all, {}},
         {{"Ethanol", "Benzene"}, {"Water", "Water"}, all, {}}, true},
        {"ternary add", 1, true, "Benzene", {all, {}, all, {"Water", "Ethanol"}},
         {all, {}, {"Water", "Ethanol"}, {"Water", "Ethanol", "Benzene"}}, true},
        {"ternary fourth refused", 1, true, "Water", {all, {}, {"Water"}, {"Ethanol", "Benzene", "Toluene"}},
         {all, {}, {"Water"}, {"Ethanol", "Benzene", "Toluene"}}, false},
        {"ternary remove", 1, false, "Ethanol", {all, {}, {"Water"}, {"Ethanol", "Benzene"}},
         {all, {}, {"Water", "Ethanol"}, {"Benzene"}}, true},
        {"page 2 removes from the ternary selection even when adding", 2, true, "Benzene",
         {all, {}, {"Water"}, {"Benzene"}}, {all, {}, {"Water", "Benzene"}, {}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.real("Tabpage", c.page);
        host.names("componentnames", c.before.componentnames);
        host.names("Compb", c.before.Compb);
        host.names("componentnamesTer", c.before.componentnamesTer);
        host.names("Compt", c.before.Compt);
        const char* pickTag = c.adding && c.page != 2 ? "selectedComp" : "selectedCompdel";
        host.text("selectedComp", "");
        host.text("selectedCompdel", "");
        host.text(pickTag, c.pick);
        aux.varchanged = false;
        container->log().clear();

        if (c.page == 2) {
            // The move is made; the readiness check after it finds no list for page 2.
            EXPECT_THROW(aux.changeElementFromTo(c.adding), rt::TypeMismatchError);
        } else {
            aux.changeElementFromTo(c.adding);
        }

        const Lists after{host.names("componentnames"), host.names("Compb"), host.names("componentnamesTer"),
                          host.names("Compt")};
        EXPECT_EQ(after, c.after) << c.what;
        EXPECT_EQ(static_cast<bool>(aux.varchanged), c.moved) << c.what;
        // A move clears the pick and reruns the readiness check; a refused one keeps it.
        EXPECT_EQ(host.text(pickTag), c.moved ? "" : c.pick) << c.what;
        const Names calls = log();
        const bool checked = std::find(calls.begin(), calls.end(), "Fractions(ter).GetValue()") != calls.end();
        EXPECT_EQ(checked, c.moved) << c.what;
    }
}

TEST_F(AuxiliaryTest, MoveelementIsRefusedWhenNotAllowed) {
    host.text("selectedComp", "Water");
    dovrane::AuxiliarClassTestAccess::moveelement(aux, aux.selectedComp, aux.componentnames, aux.Compb, false);
    EXPECT_EQ(host.names("Compb"), Names{});
    EXPECT_EQ(host.text("selectedComp"), "Water");
}

class FluidPackageChange : public AuxiliaryTest {
protected:
    void change(const std::string& propertyPackage, const Names& components) {
        controltest::usePackage(flowsheet, propertyPackage, controltest::behaviour(components));
        aux.varchanged = false;
        container->log().clear();
        aux.basischanged();
    }
    int barUpdates() const {
        const Names calls = log("Infocolour");
        return static_cast<int>(calls.size());
    }
};

TEST_F(FluidPackageChange, AnAddedComponentIsAppendedToBothAvailableLists) {
    host.names("componentnames", {"Ethanol"});
    host.names("Compb", {"Water", "Benzene"});
    change("Peng-Robinson", {"Water", "Ethanol", "Toluene", "Benzene"});
    EXPECT_EQ(host.names("componentnames"), (Names{"Ethanol", "Toluene"}));
    EXPECT_EQ(host.names("componentnamesTer"), (Names{"Water", "Ethanol", "Benzene", "Toluene"}));
    EXPECT_EQ(host.names("auxcomps"), (Names{"Water", "Ethanol", "Toluene", "Benzene"}));
    EXPECT_EQ(aux.ncomps, 4);
    EXPECT_FALSE(static_cast<bool>(aux.varchanged));  // same package, two chosen
    EXPECT_EQ(barUpdates(), 1);
}

TEST_F(FluidPackageChange, ARemovedComponentLeavesEveryList) {
    host.names("componentnames", {"Benzene"});
    host.names("Compb", {"Water", "Ethanol"});
    host.names("componentnamesTer", {});
    host.names("Compt", {"Water", "Ethanol", "Benzene"});
    change("Peng-Robinson", {"Ethanol", "Benzene"});
    EXPECT_EQ(host.names("componentnames"), Names{"Benzene"});
    EXPECT_EQ(host.names("Compb"), Names{"Ethanol"});
    EXPECT_EQ(host.names("Compt"), (Names{"Ethanol", "Benzene"}));
    EXPECT_EQ(host.names("auxcomps"), (Names{"Ethanol", "Benzene"}));
    EXPECT_EQ(aux.ncomps, 2);
    // Fewer than two binary components on the binary page: the bar is updated twice.
    EXPECT_TRUE(static_cast<bool>(aux.varchanged));
    EXPECT_EQ(barUpdates(), 2);
    EXPECT_EQ(host.bar(), "Not enough components selected");

    // An available component that goes leaves the available lists only.
    change("Peng-Robinson", {"Ethanol"});
    EXPECT_EQ(host.names("componentnames"), Names{});
    EXPECT_EQ(host.names("componentnamesTer"), Names{});
    EXPECT_EQ(host.names("Compt"), Names{"Ethanol"});
}

TEST_F(FluidPackageChange, ANewPropertyPackageWithTheSameComponentsIsAChange) {
    host.names("componentnames", {"Benzene"});
    host.names("Compb", {"Water", "Ethanol"});
    change("NRTL", controltest::kPackageComponents);
    EXPECT_TRUE(static_cast<bool>(aux.varchanged));
    EXPECT_EQ(barUpdates(), 2);
    EXPECT_EQ(aux.packageName, "NRTL");
    change("NRTL", controltest::kPackageComponents);  // the name is remembered
    EXPECT_FALSE(static_cast<bool>(aux.varchanged));
    EXPECT_EQ(barUpdates(), 1);
}

TEST_F(FluidPackageChange, TheChangeTestReadsThePageBeforeTheBinarySelection) {
    host.names("Compb", {"Water", "Ethanol"});
    change("Peng-Robinson", controltest::kPackageComponents);
    const Names calls = log();
    const auto setValues = std::find(calls.begin(), calls.end(), "auxcomps.SetValues([\"Water\", \"Ethanol\", \"Benzene\"])");
    ASSERT_NE(setValues, calls.end());
    // Then the property package's name and both operands of the change test, left first.
    EXPECT_EQ(Names(setValues + 1, setValues + 4),
              (Names{"container.Flowsheet()", "Tabpage.GetValue()", "Compb.GetValues()"}));
}

TEST_F(FluidPackageChange, TrapsNothing) {
    container->faults().fail("Flowsheet", "container");
    EXPECT_THROW(aux.basischanged(), rt::HostCallError);
}

}  // namespace
