// The plot request: when it draws, what it clears, and the data table it copies into
// the table view.
#include <gtest/gtest.h>

#include <algorithm>

#include "control_fixture.hpp"
#include "runtime/empty_value.hpp"
#include "runtime/errors.hpp"

namespace {

using controltest::AuxiliaryTest;
using Names = std::vector<std::string>;

bool contains(const Names& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class PlotRequest : public AuxiliaryTest {
protected:
    // Something in the four per-property tables, so that clearing them shows.
    void fillPropertyTables() {
        for (const char* m : {"DataTabTemp", "DataTabPress"})
            container->matrix(m)->assign(com::Array::doubles(0, 1, 0, 1));
        host.names("TempLabel", {"old"});
        host.names("PressLabel", {"old"});
    }
    bool propertyTablesCleared() const {
        return container->matrix("DataTabTemp")->values().empty() && container->matrix("DataTabPress")->values().empty() &&
               host.names("TempLabel").empty() && host.names("PressLabel").empty();
    }
    // A stored binary table of 0..n points: composition, bubble and dew value.
    void storeBinaryTable(int n, const std::vector<int>& withoutResult) {
        com::Array m = com::Array::doubles(0, n, 0, 2);
        for (int i = 0; i <= n; ++i) {
            m.d(i, 0) = i / static_cast<double>(n);
            m.d(i, 1) = 100 - i;
            m.d(i, 2) = 200 - i;
        }
        for (int i : withoutResult) m.d(i, 1) = m.d(i, 2) = rt::kEmptyValue;
        container->matrix("datatabmatrix")->assign(m);
        host.real("Nsteps", n);
    }
};

TEST_F(PlotRequest, DrawsNothingWhenTheInputsChangedButNoTableWasComputed) {
    fillPropertyTables();
    ASSERT_TRUE(static_cast<bool>(aux.varchanged));  // a new instance, nothing chosen
    aux.shouldIPlot(0);
    EXPECT_TRUE(contains(log(), "container.ClearStatusBar()"));  // the calculation ran
    EXPECT_FALSE(contains(log(), "container.DeletePlot(\"BinPlot\")"));
    EXPECT_FALSE(propertyTablesCleared());
    EXPECT_TRUE(static_cast<bool>(aux.varchanged));
}

TEST_F(PlotRequest, UnchangedInputsRedrawFromTheStoredTable) {
    struct Case {
        int whatToDo;
        const char* builds;  // the plot the request rebuilds, or none
    };
    for (const Case& c : {Case{0, "BinPlot"}, Case{1, "TerPlot"}, Case{5, nullptr}}) {
        fillPropertyTables();
        aux.varchanged = false;
        container->log().clear();
        aux.shouldIPlot(c.whatToDo);
        const Names calls = log();
        const Names clearing(calls.begin() + 1, calls.begin() + 9);
        EXPECT_EQ(clearing, (Names{"container.FindVariable(\"TempLabel\")", "TempLabel.SetBounds(-1)",
                                   "container.FindVariable(\"DataTabTemp\")", "DataTabTemp.SetBounds(-1, -1)",
                                   "container.FindVariable(\"PressLabel\")", "PressLabel.SetBounds(-1)",
                                   "container.FindVariable(\"DataTabPress\")", "DataTabPress.SetBounds(-1, -1)"}))
            << c.whatToDo;
        EXPECT_TRUE(propertyTablesCleared());
        EXPECT_EQ(contains(calls, "container.DeletePlot(\"BinPlot\")"), c.builds != nullptr && std::string(c.builds) == "BinPlot");
        if (c.builds) {
            EXPECT_TRUE(contains(calls, "container.DeletePlot(\"" + std::string(c.builds) + "\")"));
        } else {
            EXPECT_EQ(calls.size(), 9u);
        }
        EXPECT_FALSE(static_cast<bool>(aux.varchanged));
    }
}

TEST_F(PlotRequest, AServedRequestClearsVarchanged) {
    host.names("Compb", {"Water", "Ethanol"});
    host.real("BinOptions", 1);
    host.real("Pbin", 101.325);
    aux.enoughtocalc();
    ASSERT_TRUE(static_cast<bool>(aux.gocalc & aux.varchanged));
    fillPropertyTables();
    aux.shouldIPlot(5);  // runs the calculation, clears the tables, draws nothing
    EXPECT_TRUE(contains(log(), "container.CreateFluid(\"boo\", True)"));
    EXPECT_TRUE(propertyTablesCleared());
    EXPECT_FALSE(contains(log(), "container.DeletePlot(\"BinPlot\")"));
    EXPECT_FALSE(static_cast<bool>(aux.varchanged));
}

TEST_F(PlotRequest, TheTableOfABinarySaturationDiagramIsSplit) {
    struct Case {
        std::int16_t plotType;
        const char* property;
        const char* other;
    };
    for (const Case& c : {Case{1, "Temp", "Press"}, Case{2, "Press", "Temp"}}) {
        storeBinaryTable(50, {3, 7});
        fillPropertyTables();
        aux.plotType = c.plotType;
        aux.varchanged = false;
        container->log().clear();

        aux.shouldIPlot(2);

        const com::Array& values = container->matrix(std::string("DataTab") + c.property)->values();
        const com::Array& compositions = container->matrix("Datatab")->values();
        ASSERT_EQ(values.ubound(1), 50);
        ASSERT_EQ(values.ubound(2), 1);
        ASSERT_EQ(compositions.ubound(1), 50);
        ASSERT_EQ(compositions.ubound(2), 0);
        // 49 packed rows of points with a result, in order, then two rows of zeros.
        int row = 0;
        for (int i = 0; i <= 50; ++i) {
            if (i == 3 || i == 7) continue;
            EXPECT_EQ(compositions.d(row, 0), i / 50.0) << i;
            EXPECT_EQ(values.d(row, 0), 100 - i) << i;
            EXPECT_EQ(values.d(row, 1), 200 - i) << i;
            ++row;
        }
        ASSERT_EQ(row, 49);
        for (int r : {49, 50}) {
            EXPECT_EQ(compositions.d(r, 0), 0);
            EXPECT_EQ(values.d(r, 0), 0);
            EXPECT_EQ(values.d(r, 1), 0);
        }
        EXPECT_EQ(host.names(std::string(c.property) + "Label"), (Names{"Bubble Point", "Dew Point"}));
        EXPECT_TRUE(container->matrix(std::string("DataTab") + c.other)->values().empty());
        EXPECT_TRUE(host.names(std::string(c.other) + "Label").empty());
        EXPECT_EQ(container->views().back(), "OpenView:Table");
        EXPECT_EQ(log("Datatab").front(), "SetBounds(1, 51)");
        EXPECT_EQ(log(std::string("DataTab") + c.property).at(1), "SetBounds(2, 51)");
        EXPECT_FALSE(static_cast<bool>(aux.varchanged));
    }
}

TEST_F(PlotRequest, OtherTablesAreCopiedWhole) {
    struct Case {
        double page;
        std::int16_t plotType;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{1, 1}}) {
        com::Array m = com::Array::doubles(0, 3, 0, 4);
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 4; ++j) m.d(i, j) = 10 * i + j;
        container->matrix("datatabmatrix")->assign(m);
        host.real("Tabpage", c.page);
        aux.plotType = c.plotType;
        aux.varchanged = false;
        container->log().clear();
        aux.shouldIPlot(2);
        EXPECT_EQ(container->matrix("Datatab")->values(), m) << c.page << " " << c.plotType;
        EXPECT_EQ(log("Datatab").front(), "SetBounds(5, 4)");
        EXPECT_EQ(container->views().back(), "OpenView:Table");
    }
}

TEST_F(PlotRequest, FailuresEndTheRequestAndKeepVarchanged) {
    storeBinaryTable(10, {});
    aux.varchanged = false;
    aux.plotType = 3;  // no property on the binary page
    EXPECT_THROW(aux.shouldIPlot(2), rt::SubscriptError);
    EXPECT_TRUE(container->views().empty());

    aux.plotType = 1;
    container->faults().fail("FindVariable", "DataTabPress");
    EXPECT_THROW(aux.shouldIPlot(2), rt::HostCallError);
    EXPECT_TRUE(container->views().empty());

    // A stored table shorter than the number of steps is a subscript error.
    host.real("Nsteps", 20);
    EXPECT_THROW(aux.shouldIPlot(2), rt::SubscriptError);

    // An error leaves varchanged as it was: true, after a fresh calculation.
    host.names("Compb", {"Water", "Ethanol"});
    host.real("BinOptions", 1);
    host.real("Pbin", 101.325);
    host.real("Nsteps", 10);
    aux.enoughtocalc();
    aux.varchanged = true;
    container->faults().fail("OpenView");
    EXPECT_THROW(aux.shouldIPlot(2), rt::HostCallError);
    EXPECT_TRUE(contains(log(), "container.CreateFluid(\"boo\", True)"));
    EXPECT_TRUE(static_cast<bool>(aux.varchanged));
}

}  // namespace
