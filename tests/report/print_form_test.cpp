// The print form and plain form of numbers, and the print zones of a report line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "report/print_number.hpp"
#include "report/print_zones.hpp"
#include "runtime/errors.hpp"

namespace {

using dovrane::report::PrintLine;
using dovrane::report::plainForm;
using dovrane::report::printForm;

struct NumberCase {
    double value;
    const char* print;  // print form with the point
    const char* plain;  // plain form with the point
};

// Zero and sign, the missing 0 below 1, trailing zeros, the 15-digit limit and its
// rounding, and both edges of the exponent form.
const NumberCase kNumberCases[] = {
    {0.0, " 0 ", "0"},
    {-0.0, " 0 ", "0"},
    {0.5, " .5 ", "0.5"},
    {0.25, " .25 ", "0.25"},
    {-0.5, "-.5 ", "-0.5"},
    {12.5, " 12.5 ", "12.5"},
    {100.0, " 100 ", "100"},
    {-32767.0, "-32767 ", "-32767"},
    {101.325, " 101.325 ", "101.325"},
    {1.0 / 3.0, " .333333333333333 ", "0.333333333333333"},
    {2.0 / 3.0, " .666666666666667 ", "0.666666666666667"},
    {78.29999999999999, " 78.3 ", "78.3"},
    {123456789012345.0, " 123456789012345 ", "123456789012345"},
    {999999999999999.0, " 999999999999999 ", "999999999999999"},
    {999999999999999.9, " 1E+15 ", "1E+15"},  // rounds up to 1E15 at 15 digits
    {1e15, " 1E+15 ", "1E+15"},
    {1.5e20, " 1.5E+20 ", "1.5E+20"},
    {-2.5e300, "-2.5E+300 ", "-2.5E+300"},
    {0.0001, " .0001 ", "0.0001"},
    {0.00012345, " .00012345 ", "0.00012345"},
    {0.00001, " 1E-05 ", "1E-05"},
    {0.000099999, " 9.9999E-05 ", "9.9999E-05"},
    {9.999999999999996e-05, " .0001 ", "0.0001"},  // rounds up to 1E-04 at 15 digits
    {-1.25e-7, "-1.25E-07 ", "-1.25E-07"},
    {5e-324, " 4.94065645841247E-324 ", "4.94065645841247E-324"},
};

TEST(PrintNumber, PrintAndPlainFormsFollowTheGeneralFormat) {
    for (const NumberCase& c : kNumberCases) {
        EXPECT_EQ(printForm(c.value), c.print) << "value " << c.value;
        EXPECT_EQ(plainForm(c.value), c.plain) << "value " << c.value;
    }
}

TEST(PrintNumber, TheLocaleSeparatorReplacesThePointEverywhere) {
    EXPECT_EQ(printForm(0.5, ','), " ,5 ");
    EXPECT_EQ(printForm(-12.75, ','), "-12,75 ");
    EXPECT_EQ(printForm(1.5e-6, ','), " 1,5E-06 ");
    EXPECT_EQ(plainForm(101.325, ','), "101,325");
    EXPECT_EQ(plainForm(0.5, ','), "0,5");
    EXPECT_EQ(plainForm(100.0, ','), "100");
}

TEST(PrintNumber, NumbersThatAreNotFiniteCannotBePrinted) {
    EXPECT_THROW(printForm(std::numeric_limits<double>::infinity()), rt::OverflowError);
    EXPECT_THROW(plainForm(std::nan("")), rt::OverflowError);
}

TEST(PrintZones, AZoneMoveGoesToTheNextZoneStartAndWritesAtLeastOneBlank) {
    struct Case {
        const char* before;
        int blanks;  // written by the move
    };
    const Case cases[] = {
        {"", 14},                  // column 1 -> 15
        {"a", 13},                 // 2 -> 15
        {"abcdefghijklm", 1},      // 14 -> 15
        {"abcdefghijklmn", 14},    // exactly one zone: 15 -> 29, the next zone is skipped
        {"abcdefghijklmno", 13},   // 16 -> 29
        {"Property Package Selected: ", 1},  // 28 -> 29
    };
    for (const Case& c : cases) {
        PrintLine line;
        line.text(c.before).zone();
        EXPECT_EQ(line.str(), std::string(c.before) + std::string(static_cast<std::size_t>(c.blanks), ' '))
            << "after \"" << c.before << "\"";
        EXPECT_EQ((line.column() - 1) % dovrane::report::kPrintZoneWidth, 0);
    }
}

TEST(PrintZones, ItemsAndZonesChainAndColumnsCountCharactersNotBytes) {
    PrintLine line;
    line.zone().zone().text("x").zone().text("").zone();
    EXPECT_EQ(line.str(), std::string(28, ' ') + "x" + std::string(13, ' ') + std::string(14, ' '));
    EXPECT_EQ(line.column(), 57);

    PrintLine accented;  // "Éthanol" is seven characters in eight bytes
    accented.text("\xC3\x89thanol").zone().text("y");
    EXPECT_EQ(accented.str(), "\xC3\x89thanol" + std::string(7, ' ') + "y");
}

}  // namespace
