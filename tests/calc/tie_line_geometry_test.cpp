// The next trial of a tie-line march: foot point on the previous tie line, a step of e
// along the normal of the current one, away from the previous one.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/errors.hpp"
#include "ternary_test_support.hpp"

namespace dovrane::ternary_testing {
namespace {

constexpr double kBystanderValue = 0.123;

struct StepCase {
    const char* name;
    const char* order;
    std::string s0, s1;
    Ternary current, previous;  // midpoints, ternary components 1, 2, 3
    double e;
    Ternary expected;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// Runs one step from a composition whose ternary entries hold stale values, which the
// step must ignore.
Ternary step(const StepCase& c) {
    AuxiliarClass aux;
    TieLineSlopes slopes;
    slopes(0) = c.s0;
    slopes(1) = c.s1;
    TieLineMidpoints mid;
    for (int k = 0; k < 3; ++k) {
        mid(k, 0) = c.current[static_cast<std::size_t>(k)];
        mid(k, 1) = c.previous[static_cast<std::size_t>(k)];
    }
    com::Array composition = com::Array::fromDoubles({9.0, kBystanderValue, 9.0, 9.0});
    const auto digit = [&](int k) { return static_cast<std::int16_t>(c.order[k] - '0'); };
    Access::tielinestep(aux, composition, slopes, positions(), digit(0), digit(1), digit(2), mid, c.e);
    EXPECT_EQ(composition.d(kBystander), kBystanderValue) << c.name << ": a bystander entry changed";
    return ternaryOf(composition.doubleData());
}

class TieLineStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(TieLineStepTest, StepsAlongTheNormalAwayFromThePreviousTieLine) {
    const StepCase& c = GetParam();
    const Ternary t = step(c);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], c.expected[k], 1e-12) << c.name << ", component " << k + 1;
    EXPECT_NEAR(t[0] + t[1] + t[2], 1.0, 1e-15) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Geometry, TieLineStepTest,
    ::testing::Values(
        // Midpoints (0.4, 0.3) and (0.5, 0.25), both slopes 0.75: foot point (0.46, 0.22).
        StepCase{"oblique", "123", "0.75", "0.75", {0.4, 0.3, 0.3}, {0.5, 0.25, 0.25}, 0.05, {0.37, 0.34, 0.29}},
        // Horizontal tie lines: the normal is vertical, foot point (0.3, 0.25).
        StepCase{"horizontal", "123", "0", "0", {0.3, 0.2, 0.5}, {0.35, 0.25, 0.4}, 0.1, {0.3, 0.1, 0.6}},
        // Vertical after vertical: horizontal step away from the previous midpoint.
        StepCase{"vertical", "123", "Infinite", "Infinite", {0.4, 0.3, 0.3}, {0.45, 0.35, 0.2}, 0.1,
                 {0.3, 0.3, 0.4}},
        // Horizontal after "Infinite": the previous slope reads 0, a horizontal line
        // through the previous midpoint.
        StepCase{"horizontal after vertical", "123", "0", "Infinite", {0.4, 0.3, 0.3}, {0.45, 0.35, 0.2}, 0.1,
                 {0.4, 0.2, 0.4}},
        // The oblique example with its components numbered otherwise, so that the march
        // plane of "231" (components 2, 3) and of "312" (components 3, 1) is the plane
        // of the example. The slope texts are in the plane of components 1 and 2: the
        // tie line runs along (1, 0.75, -1.75) in the example's numbering, so the texts
        // read d2 / d1 of the renumbered direction. The step is the example's step.
        StepCase{"oblique, ordering 231", "231", "-0.571428571428571", "-0.571428571428571", {0.3, 0.4, 0.3},
                 {0.25, 0.5, 0.25}, 0.05, {0.29, 0.37, 0.34}},
        StepCase{"oblique, ordering 312", "312", "-2.33333333333333", "-2.33333333333333", {0.3, 0.3, 0.4},
                 {0.25, 0.25, 0.5}, 0.05, {0.34, 0.29, 0.37}}),
    [](const ::testing::TestParamInfo<StepCase>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The first step of a trace from each side: the tie line lies on the side (component i3
// at 0), the previous one is primed at (X0 + e/2, Y0 + e/2), and the step heads straight
// into the triangle: component i3 rises by e times the square root of 2, the other two
// fall by half of that each. On the side of components 1 and 2 the tie line's slope text
// is -1; on the side of 2 and 3 it is "Infinite", on the side of 3 and 1 it is "0".
TEST(TieLineFirstStepTest, HeadsStraightIntoTheTriangleFromEverySide) {
    struct Side {
        const char* order;
        const char* slope;
        Ternary current;
    };
    const double e = 0.05;
    for (const Side& side : {Side{"123", "-1", {0.6, 0.4, 0.0}}, Side{"231", "Infinite", {0.0, 0.6, 0.4}},
                             Side{"312", "0", {0.4, 0.0, 0.6}}}) {
        const auto digit = [&](int k) { return side.order[k] - '0'; };
        Ternary previous = side.current;
        previous[static_cast<std::size_t>(digit(0) - 1)] += e / 2;
        previous[static_cast<std::size_t>(digit(1) - 1)] += e / 2;
        previous[static_cast<std::size_t>(digit(2) - 1)] -= e;
        Ternary expected = side.current;
        expected[static_cast<std::size_t>(digit(0) - 1)] -= e / std::sqrt(2.0);
        expected[static_cast<std::size_t>(digit(1) - 1)] -= e / std::sqrt(2.0);
        expected[static_cast<std::size_t>(digit(2) - 1)] += e * std::sqrt(2.0);
        const Ternary t = step({side.order, side.order, side.slope, side.slope, side.current, previous, e, {}});
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], expected[k], 1e-12) << side.order << ", component " << k + 1;
    }
}

// Every text below reads back as 0.75: the leading decimal number, exponent included,
// whatever follows it.
TEST(TieLineSlopeTextTest, ReadsTheLeadingDecimalNumber) {
    const StepCase canonical{"canonical", "123", "0.75", "0.75", {0.4, 0.3, 0.3}, {0.5, 0.25, 0.25}, 0.05, {}};
    const Ternary expected = step(canonical);
    for (const std::string text : {"7.5E-01", "7.5e-1", "+0.75", " 0.75", ".75", "0.75 and more", "0.750E+00x",
                                   "75E-2"}) {
        StepCase c = canonical;
        c.s0 = text;
        c.s1 = text;
        const Ternary t = step(c);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(t[k], expected[k], 1e-14) << '"' << text << '"';
    }
}

struct FailureCase {
    const char* name;
    std::string s0, s1;
    Ternary current, previous;
    int number;
};

// Division by zero and 0 / 0 end the step with the platform's errors.
TEST(TieLineStepFailureTest, DegenerateGeometryEndsTheStep) {
    const std::vector<FailureCase> cases{
        // An empty text reads as 0: the normal's slope is -1 / 0.
        {"empty current slope", "", "0.5", {0.4, 0.3, 0.3}, {0.5, 0.25, 0.25}, rt::kErrDivisionByZero},
        // A word reads as 0 too, unlike the standard parser's "inf".
        {"word as current slope", "inf", "0.5", {0.4, 0.3, 0.3}, {0.5, 0.25, 0.25}, rt::kErrDivisionByZero},
        // A vertical current tie line after a horizontal one: normal and previous tie line
        // are parallel.
        {"parallel normal", "Infinite", "0", {0.4, 0.3, 0.3}, {0.5, 0.25, 0.25}, rt::kErrDivisionByZero},
        // First slope exactly 1 with the previous midpoint primed at (X0 + e/2, Y0 + e/2):
        // the previous tie line runs through the current midpoint, the direction is 0 / 0.
        {"primed with slope 1", "1", "1", {0.5, 0.25, 0.25}, {0.625, 0.375, 0.0}, rt::kErrOverflow},
    };
    for (const FailureCase& f : cases) {
        const StepCase c{f.name, "123", f.s0, f.s1, f.current, f.previous, 0.25, {}};
        try {
            step(c);
            ADD_FAILURE() << f.name << ": no error";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), f.number) << f.name << ": " << e.what();
        }
    }
}

TEST(TieLineStepFailureTest, AnOrderingDigitOutsideOneToThreeIsASubscriptError) {
    AuxiliarClass aux;
    TieLineSlopes slopes;
    slopes(0) = slopes(1) = "0.5";
    TieLineMidpoints mid;
    com::Array composition = com::Array::fromDoubles({0, 0, 0, 0});
    EXPECT_THROW(Access::tielinestep(aux, composition, slopes, positions(), 1, 4, 3, mid, 0.05), rt::SubscriptError);
    EXPECT_THROW(Access::tielinestep(aux, composition, slopes, positions(), 0, 2, 3, mid, 0.05), rt::SubscriptError);
}

}  // namespace
}  // namespace dovrane::ternary_testing
