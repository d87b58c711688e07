// Variants convert like the platform's (rounding, overflow, type mismatch); arrays are
// bounds-checked per dimension.
#include <gtest/gtest.h>

#include "com/array.hpp"
#include "com/unknown.hpp"
#include "com/variant.hpp"
#include "runtime/errors.hpp"

namespace {

struct Thing final : com::Object<com::Unknown> {};

int errorNumberOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.number();
    }
    return 0;
}

TEST(Variant, NumbersConvertAmongThemselves) {
    struct Case {
        com::Variant v;
        double asDouble;
        std::int16_t asInt16;
    };
    const Case cases[] = {
        {com::Variant(10.5), 10.5, 10},         {com::Variant(11.5), 11.5, 12},
        {com::Variant(std::int16_t{-7}), -7, -7}, {com::Variant(std::int32_t{300}), 300, 300},
        {com::Variant(true), -1, -1},           {com::Variant(" 2.5 "), 2.5, 2},
        {com::Variant(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.toDouble(), c.asDouble);
        EXPECT_EQ(c.v.toInt16(), c.asInt16);
    }
    EXPECT_EQ(com::Variant(40000.0).toInt32(), 40000);
    EXPECT_EQ(errorNumberOf([] { (void)com::Variant(40000.0).toInt16(); }), rt::kErrOverflow);
    EXPECT_TRUE(static_cast<bool>(com::Variant(0.25).toBool()));
    EXPECT_FALSE(static_cast<bool>(com::Variant(0.0).toBool()));
}

TEST(Variant, TextForms) {
    EXPECT_EQ(com::Variant(0.1).toString(), "0.1");
    EXPECT_EQ(com::Variant(-32767.0).toString(), "-32767");
    EXPECT_EQ(com::Variant(50.0).toString(), "50");
    EXPECT_EQ(com::Variant(-1200.0).toString(), "-1200");
    EXPECT_EQ(com::Variant(101.325).toString(), "101.325");
    EXPECT_EQ(com::Variant(1e20).toString(), "1e+20");
    EXPECT_EQ(com::Variant(false).toString(), "False");
    EXPECT_EQ(com::Variant(std::int32_t{1685}).toString(), "1685");
}

TEST(Variant, ValuesOfTheWrongKindAreTypeMismatches) {
    const auto object = com::Variant(com::makeObject<Thing>());
    const auto array = com::Variant(com::Array::fromDoubles({1, 2}));
    struct Case {
        const char* what;
        std::function<void()> f;
        int number;
    };
    const Case cases[] = {
        {"text that is no number", [] { (void)com::Variant("12 kPa").toDouble(); }, rt::kErrTypeMismatch},
        {"object as number", [&] { (void)object.toDouble(); }, rt::kErrTypeMismatch},
        {"array as text", [&] { (void)array.toString(); }, rt::kErrTypeMismatch},
        {"missing as number", [] { (void)com::Variant(com::Missing{}).toDouble(); }, rt::kErrTypeMismatch},
        {"number as object", [] { (void)com::Variant(1.0).toObject(); }, rt::kErrTypeMismatch},
        {"empty as object", [] { (void)com::Variant().toObject(); }, rt::kErrObjectNotSet},
        {"upper bound of a number", [] { (void)com::ubound(com::Variant(3.0)); }, rt::kErrTypeMismatch},
        {"upper bound of nothing", [] { (void)com::ubound(com::Variant()); }, rt::kErrTypeMismatch},
    };
    for (const auto& c : cases) EXPECT_EQ(errorNumberOf(c.f), c.number) << c.what;
    EXPECT_EQ(com::ubound(array), 1);
}

TEST(Array, BoundsArePerDimensionAndChecked) {
    com::Array a = com::Array::doubles(1, 3);
    EXPECT_EQ(a.lbound(), 1);
    EXPECT_EQ(a.ubound(), 3);
    a.d(3) = 7;
    EXPECT_EQ(a.d(3), 7);

    com::Array m = com::Array::doubles(0, 4, 0, 1);  // five rows of two columns
    m.d(4, 1) = 9;
    EXPECT_EQ(m.ubound(1), 4);
    EXPECT_EQ(m.ubound(2), 1);
    EXPECT_EQ(m.doubleData().back(), 9);  // the first index varies slowest

    const com::Array empty = com::Array::strings(0, -1);
    EXPECT_EQ(empty.ubound(), -1);
    EXPECT_TRUE(empty.empty());

    struct Case {
        const char* what;
        std::function<void()> f;
        int number;
    };
    const Case cases[] = {
        {"below the lower bound", [&] { (void)a.d(0); }, rt::kErrSubscript},
        {"above the upper bound", [&] { (void)a.d(4); }, rt::kErrSubscript},
        {"second index out of range", [&] { (void)m.d(0, 2); }, rt::kErrSubscript},
        {"one index on two dimensions", [&] { (void)m.d(0); }, rt::kErrSubscript},
        {"no third dimension", [&] { (void)m.ubound(3); }, rt::kErrSubscript},
        {"an element of an empty array", [&] { (void)empty.s(0); }, rt::kErrSubscript},
        {"text of a number array", [&] { (void)a.s(1); }, rt::kErrTypeMismatch},
        {"negative extent", [] { (void)com::Array::doubles(0, -2); }, rt::kErrSubscript},
    };
    for (const auto& c : cases) EXPECT_EQ(errorNumberOf(c.f), c.number) << c.what;
}

TEST(Array, RedimPreserveKeepsTheSurvivingElements) {
    com::Array names = com::Array::fromStrings({"water", "ethanol"});
    names.redimPreserve(2);
    EXPECT_EQ(names.stringData(), (std::vector<std::string>{"water", "ethanol", ""}));
    names.redimPreserve(0);
    EXPECT_EQ(names.stringData(), (std::vector<std::string>{"water"}));

    com::Array m = com::Array::doubles(0, 1, 0, 1);
    m.d(0, 0) = 1;
    m.d(1, 1) = 4;
    m.redimPreserve(2);  // only the last dimension may change
    EXPECT_EQ(m.ubound(2), 2);
    EXPECT_EQ(m.d(0, 0), 1);
    EXPECT_EQ(m.d(1, 1), 4);
    EXPECT_EQ(m.d(1, 2), 0);
}

}  // namespace
