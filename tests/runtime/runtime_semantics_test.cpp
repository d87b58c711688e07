// The platform's run-time semantics the extension relies on: rounding conversions with
// overflow, 16-bit Booleans, arithmetic that fails like the platform's, checked arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/arith.hpp"
#include "runtime/bool16.hpp"
#include "runtime/convert.hpp"
#include "runtime/errors.hpp"
#include "runtime/fixed_array.hpp"

namespace {

struct RoundCase {
    double in;
    double expected;
};

TEST(RoundingConversion, RoundsHalvesToTheEvenNeighbour) {
    const RoundCase cases[] = {{10.5, 10}, {11.5, 12}, {-0.5, 0}, {0.5, 0}, {1.5, 2}, {-1.5, -2}, {-2.5, -2},
                               {2.4, 2},   {2.6, 3},   {-2.6, -3}, {7, 7},  {32766.5, 32766}};
    for (const auto& c : cases) {
        EXPECT_EQ(rt::roundHalfEven(c.in), c.expected) << c.in;
        EXPECT_EQ(rt::toInt16(c.in), static_cast<std::int16_t>(c.expected)) << c.in;
        EXPECT_EQ(rt::toInt32(c.in), static_cast<std::int32_t>(c.expected)) << c.in;
    }
}

TEST(RoundingConversion, LimitsOfTheIntegerRanges) {
    EXPECT_EQ(rt::toInt16(32767.4), 32767);
    EXPECT_EQ(rt::toInt16(-32768.5), -32768);  // the even neighbour is in range
    EXPECT_EQ(rt::toInt16(-32767), -32767);    // the empty value survives the conversion
    EXPECT_EQ(rt::toInt32(2147483646.5), 2147483646);
    EXPECT_EQ(rt::toInt32(40000), 40000);
}

TEST(RoundingConversion, OutOfRangeAndNonFiniteValuesOverflow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {32767.5, 40000.0, -32768.6, -32769.0, nan, inf, -inf}) {
        try {
            (void)rt::toInt16(x);
            ADD_FAILURE() << "no overflow for " << x;
        } catch (const rt::OverflowError& e) {
            EXPECT_EQ(e.number(), rt::kErrOverflow);
        }
    }
    for (double x : {2147483647.5, -2147483649.0, nan}) EXPECT_THROW((void)rt::toInt32(x), rt::OverflowError) << x;
}

TEST(Bool16, StoresTrueAsMinusOneAndCombinesBitwise) {
    EXPECT_EQ(rt::kTrue.raw(), -1);
    EXPECT_EQ(rt::kFalse.raw(), 0);
    EXPECT_EQ(rt::kTrue & rt::kFalse, rt::kFalse);
    EXPECT_EQ(rt::kTrue | rt::kFalse, rt::kTrue);
    EXPECT_EQ(~rt::kTrue, rt::kFalse);
    EXPECT_EQ(~rt::kFalse, rt::kTrue);
    // A non-canonical true (1) stays true under And with True, and so does its Not (-2):
    // the platform's Not is bitwise, not logical.
    const rt::Bool16 one = rt::Bool16::fromRaw(1);
    EXPECT_TRUE(static_cast<bool>(one & rt::kTrue));
    EXPECT_EQ((~one).raw(), -2);
    EXPECT_TRUE(static_cast<bool>(~one));
    EXPECT_FALSE(static_cast<bool>(one & rt::Bool16::fromRaw(2)));
}

TEST(Arithmetic, DivisionFailsLikeThePlatform) {
    EXPECT_DOUBLE_EQ(rt::div(1, 4), 0.25);
    struct Case {
        double a, b;
        int number;
    };
    const Case cases[] = {{1, 0, rt::kErrDivisionByZero}, {-3, 0, rt::kErrDivisionByZero},
                          {0, 0, rt::kErrOverflow},       {1e308, 1e-308, rt::kErrOverflow}};
    for (const auto& c : cases) {
        try {
            (void)rt::div(c.a, c.b);
            ADD_FAILURE() << c.a << " / " << c.b;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), c.number) << c.a << " / " << c.b;
        }
    }
    EXPECT_THROW((void)rt::power(-8, 1.0 / 3), rt::InvalidCallError);
    EXPECT_THROW((void)rt::power(0, -1), rt::DivisionByZeroError);
    EXPECT_THROW((void)rt::checked(std::sqrt(-1.0)), rt::InvalidCallError);
    EXPECT_THROW((void)rt::toSingle(1e39), rt::OverflowError);
}

TEST(Arithmetic, SixteenBitIntegerArithmeticOverflows) {
    EXPECT_EQ(rt::addInt16(32766, 1), 32767);
    EXPECT_THROW((void)rt::addInt16(32767, 1), rt::OverflowError);
    EXPECT_THROW((void)rt::addInt16(-32768, -1), rt::OverflowError);
    EXPECT_EQ(rt::mulInt16(-128, 256), -32768);
    EXPECT_THROW((void)rt::mulInt16(256, 128), rt::OverflowError);
}

TEST(FixedArray, AccessOutsideTheDeclaredBoundsIsASubscriptError) {
    rt::FixedArray<int, 1, 3> a;
    a(1) = 10;
    a(3) = 30;
    EXPECT_EQ(a(1) + a(3), 40);
    EXPECT_EQ(a(2), 0);  // zero-initialised
    for (int i : {0, 4, -1}) {
        try {
            (void)a(i);
            ADD_FAILURE() << i;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.number(), rt::kErrSubscript);
        }
    }
    rt::FixedArray2<double, 0, 2, 0, 1> m;
    m(2, 1) = 5;
    EXPECT_EQ(m(2, 1), 5);
    EXPECT_EQ(m(1, 1), 0);
    EXPECT_THROW((void)m(3, 0), rt::SubscriptError);
    EXPECT_THROW((void)m(0, 2), rt::SubscriptError);
}

TEST(Errors, EveryKindCarriesThePlatformNumber) {
    const std::pair<rt::Error, int> cases[] = {
        {rt::OverflowError(), 6},        {rt::SubscriptError(), 9},
        {rt::DivisionByZeroError(), 11}, {rt::TypeMismatchError(), 13},
        {rt::ObjectNotSetError(), 91},   {rt::HostCallError("FindVariable failed"), 440},
        {rt::UserError(65000, "full"), 65000},
    };
    for (const auto& [error, number] : cases) EXPECT_EQ(error.number(), number) << error.what();
    EXPECT_STREQ(rt::HostCallError("FindVariable failed").what(), "FindVariable failed");
}

}  // namespace
