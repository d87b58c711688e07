#include <gtest/gtest.h>

#include "standalone/objects/variables.hpp"
#include "standalone/wrappers/call_log.hpp"
#include "standalone/wrappers/forwarding.hpp"

namespace standalone {
namespace {

TEST(CallLogDescribe, EveryKindOfArgumentHasItsText) {
    com::Array matrix = com::Array::doubles(0, 1, 0, 1);
    matrix.d(0, 0) = 1;
    matrix.d(0, 1) = 2.5;
    matrix.d(1, 0) = -32767;
    matrix.d(1, 1) = 0.1;
    auto tbin = com::makeObject<RealVariableImpl>("Tbin");
    CallLog log;
    const auto wrappedTbin = watch(com::Ptr<com::Unknown>(tbin), Instruments{nullptr, &log});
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
        {com::Variant(wrappedTbin), "<Tbin>"},  // behind a wrapper: the variable's own tag
        {com::Variant(com::Ptr<com::Unknown>()), "<nothing>"},
        {com::Variant(com::Array::fromStrings({"water", "ethanol"})), "[\"water\", \"ethanol\"]"},
        {com::Variant(com::Array::fromDoubles({})), "[]"},
        {com::Variant(matrix), "[[1, 2.5], [-32767, 0.1]]"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(c.value), c.text);
    EXPECT_TRUE(log.calls().empty());  // describing a variable is no call of the extension
}

TEST(CallLog, TextsWholeOrBySubject) {
    CallLog log;
    log.record("container", "FindVariable", {describe("Pbin")});
    log.record("Pbin", "SetValue", {describe(101.325)});
    log.record("Pbin", "EraseValue");
    log.enabled = false;
    log.record("Pbin", "GetValue");
    log.enabled = true;
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"container.FindVariable(\"Pbin\")", "Pbin.SetValue(101.325)",
                                                     "Pbin.EraseValue()"}));
    EXPECT_EQ(log.texts("Pbin"), (std::vector<std::string>{"SetValue(101.325)", "EraseValue()"}));
    log.clear();
    EXPECT_TRUE(log.calls().empty());
}

// Every call through a wrapped variable is recorded under its tag, with its arguments;
// the variable itself is plain and behaves the same either way.
TEST(CallLog, WrappedVariablesRecordEveryCall) {
    CallLog log;
    const Instruments logged{nullptr, &log};
    auto plain = com::makeObject<RealVariableImpl>("Pbin");
    auto v = watchAs(com::Ptr<host::RealVariable>(plain), logged);
    v->HasValue();
    v->GetValue();
    v->SetValue(101.325);
    v->HasValue();
    v->GetValue();
    v->EraseValue();
    v->GetValue();
    v->SetEditable(false);
    EXPECT_FALSE(plain->editable());
    EXPECT_EQ(log.texts("Pbin"), (std::vector<std::string>{"HasValue()", "GetValue()", "SetValue(101.325)", "HasValue()",
                                                           "GetValue()", "EraseValue()", "GetValue()",
                                                           "SetEditable(False)"}));
    log.clear();
    auto tag = watch(makeVariable(VariableDefinition{"Tabpage", VariableKind::Real, "", false, UserAccess::Edit, "Page", {}, {}}), logged);
    EXPECT_EQ(com::query<host::Variable>(tag)->Tag(), "Tabpage");
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Tabpage.Tag()"});
}

TEST(CallLog, SetBoundsListsNoTrailingMissingArguments) {
    CallLog log;
    const Instruments logged{nullptr, &log};
    auto m = watchAs(com::Ptr<host::MatrixVariable>(com::makeObject<MatrixVariableImpl>("DataTabPress")), logged);
    m->SetBounds(com::Variant(-1.0), com::Variant(-1.0));
    m->SetBounds(com::Variant(std::int16_t(2)), com::Variant(std::int16_t(51)), com::Missing{});
    auto a = watchAs(com::Ptr<host::ArrayVariable>(com::makeObject<ArrayVariableImpl>("PressLabel")), logged);
    a->SetBounds(com::Variant(-1.0));
    a->SetBounds(com::Variant(std::int16_t(0)), com::Variant(std::int16_t(0)), com::Variant(std::int16_t(0)));
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"DataTabPress.SetBounds(-1, -1)", "DataTabPress.SetBounds(2, 51)",
                                                     "PressLabel.SetBounds(-1)", "PressLabel.SetBounds(0, 0, 0)"}));
}

}  // namespace
}  // namespace standalone
