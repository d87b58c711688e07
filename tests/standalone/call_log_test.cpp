/*
 * Pins down the text form of logged calls: how an argument is written, and how recorded calls read
 * back, either whole or for one subject. The first test runs describe over a table of values and
 * compares exact strings. The second passes describe's results to record, so it checks the
 * argument text and the line built around it together.
 */
#include <gtest/gtest.h>

#include "standalone/call_log.hpp"
#include "standalone/variables.hpp"

namespace standalone {
namespace {

TEST(CallLogDescribe, EveryKindOfArgumentHasItsText) {
    // Both dimensions run from 0 to 1 and the four cells differ, so a transposed text would fail
    // against the expected row-by-row form.
    com::Array matrix = com::Array::doubles(0, 1, 0, 1);
    matrix.d(0, 0) = 1;
    matrix.d(0, 1) = 2.5;
    matrix.d(1, 0) = -32767;
    matrix.d(1, 1) = 0.1;
    auto tbin = com::makeObject<RealVariableImpl>("Tbin", VariableContext{});
    struct Case {
        com::Variant value;
        std::string text;
    };
    const Case cases[] = {
        {com::Variant("Bubble Point"), "\"Bubble Point\""},
        {com::Variant("say \"hi\""), "\"say \"\"hi\"\"\""},
        {com::Variant(0.1), "0.1"},
        {com::Variant(12632256.0), "12632256"},
        {com::Variant(std::int16_t(-32767)), "-32767"},
        {com::Variant(std::int32_t(101)), "101"},
        {com::Variant(rt::kTrue), "True"},
        {com::Variant(rt::kFalse), "False"},
        {com::Variant(com::Missing{}), "<missing>"},
        {com::Variant(), "<empty>"},
        {com::Variant(tbin), "<Tbin>"},
        {com::Variant(com::Ptr<com::Unknown>()), "<nothing>"},
        {com::Variant(com::Array::fromStrings({"water", "ethanol"})), "[\"water\", \"ethanol\"]"},
        {com::Variant(com::Array::fromDoubles({})), "[]"},
        {com::Variant(matrix), "[[1, 2.5], [-32767, 0.1]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(c.value), c.text);
}

TEST(CallLog, TextsWholeOrBySubject) {
    CallLog log;
    log.record("container", "FindVariable", {describe("Pbin")});
    log.record("Pbin", "SetValue", {describe(101.325)});
    log.record("Pbin", "EraseValue");
    // A call recorded while the log is disabled is dropped, not held back: GetValue stays absent
    // from both lists after the flag returns to true.
    log.enabled = false;
    log.record("Pbin", "GetValue");
    log.enabled = true;
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"container.FindVariable(\"Pbin\")", "Pbin.SetValue(101.325)",
                                                     "Pbin.EraseValue()"}));
    EXPECT_EQ(log.texts("Pbin"), (std::vector<std::string>{"SetValue(101.325)", "EraseValue()"}));
    log.clear();
    EXPECT_TRUE(log.calls().empty());
}

}  // namespace
}  // namespace standalone
