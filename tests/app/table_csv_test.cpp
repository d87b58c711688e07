// The data table as a CSV file: what a spreadsheet reads back must be the table.
#include <gtest/gtest.h>

#include "app/table_csv.hpp"
#include "runtime/empty_value.hpp"

namespace {

com::Array table(const std::vector<std::vector<double>>& rows) {
    const int cols = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    com::Array a = com::Array::doubles(0, static_cast<int>(rows.size()) - 1, 0, cols - 1);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        for (int j = 0; j < cols; ++j) a.d(i, j) = rows[i][j];
    return a;
}

TEST(TableCsv, LabelsRowsAndErrorTextsWithFailedPointsAsEmptyCells) {
    const auto labels = com::Array::fromStrings({"x Ethanol (mole)", "Bubble Point T", "Dew Point T"});
    const auto rows = table({{0, 100, 100}, {0.5, rt::kEmptyValue, rt::kEmptyValue}, {1, 78.25, 78.25}});
    const auto errors = com::Array::fromStrings({"", "Pressure out of range", ""});
    EXPECT_EQ(app::tableCsv(labels, rows, errors),
              "x Ethanol (mole),Bubble Point T,Dew Point T,Encountered errors\n"
              "0,100,100,\n"
              "0.5,,,Pressure out of range\n"
              "1,78.25,78.25,\n");
}

TEST(TableCsv, XyTableUsesOnlyTheLabelsOfItsColumnsAndShorterErrorLists) {
    // The x-y layout has two columns but three labels (the last empty); a ternary table
    // may have more rows than error texts.
    const auto labels = com::Array::fromStrings({"x A (mass)", "y A (mass)", ""});
    const auto rows = table({{0, 0}, {0.1, 0.3}, {0.2, 0.45}});
    const auto errors = com::Array::fromStrings({""});
    EXPECT_EQ(app::tableCsv(labels, rows, errors), "x A (mass),y A (mass),Encountered errors\n0,0,\n0.1,0.3,\n0.2,0.45,\n");
}

// Units follow the labels they belong to; a column without one (or beyond the list) keeps
// its bare label, and a label that needs quoting is quoted with its unit.
TEST(TableCsv, UnitsInTheHeader) {
    const auto labels = com::Array::fromStrings({"x Ethanol (mole)", "Bubble Point T", "Dew, Point T"});
    const auto rows = table({{0, 100, 100}});
    const auto errors = com::Array::fromStrings({""});
    EXPECT_EQ(app::tableCsv(labels, rows, errors, {"mol/mol", "\u00b0C", "\u00b0C"}),
              "x Ethanol (mole) [mol/mol],Bubble Point T [\u00b0C],\"Dew, Point T [\u00b0C]\",Encountered errors\n0,100,100,\n");
    EXPECT_EQ(app::tableCsv(labels, rows, errors, {"mol/mol", ""}),
              "x Ethanol (mole) [mol/mol],Bubble Point T,\"Dew, Point T\",Encountered errors\n0,100,100,\n");
}

TEST(TableCsv, FieldsAreQuotedAndNumbersReadBackExactly) {
    EXPECT_EQ(app::csvField("1st Phase, water"), "\"1st Phase, water\"");
    EXPECT_EQ(app::csvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(app::csvField("plain"), "plain");
    for (double v : {0.1, 1.0 / 3.0, 78.31234567891234, -12.5, 1e-20}) EXPECT_EQ(std::stod(app::csvNumber(v)), v);
    EXPECT_EQ(app::csvNumber(rt::kEmptyValue), "");
}

}  // namespace
